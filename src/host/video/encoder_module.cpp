// SPDX-License-Identifier: MIT
// The entry of libnubro-video.so: the encoder behind FFmpeg's libraries.
#include "host/video/encoder.h"
#include "host/video/video_encoder.h"

extern "C" {
__attribute__((visibility("default"))) int nubro_video_interface_version() { return video::kEncoderInterfaceVersion; }
__attribute__((visibility("default"))) video::Encoder* nubro_video_new_encoder() { return new video::VideoEncoder; }
}
