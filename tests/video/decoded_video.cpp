/*
 * Reads a media file once from start to end and keeps its stream facts, its picture times, its
 * sound as floats and the pictures shown at the requested times. DecodeVideo opens the input and a
 * Decoder for the video stream and, if there is one, the audio stream, then sends each packet to
 * its decoder and collects what comes out. A picture that matches a requested time goes through
 * Converted and PackedPlanes, which strip row padding so that callers can compare bytes directly.
 * Both decoders are drained after the last packet.
 */
#include "decoded_video.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace videotest {

namespace {

// Owns its codec context, so it must be passed by reference: a copy would free the same context
// twice. One that was never opened holds null, which avcodec_free_context accepts.
struct Decoder {
    AVCodecContext* context = nullptr;
    ~Decoder() { avcodec_free_context(&context); }
    bool Open(const AVStream* stream) {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return false;
        context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, stream->codecpar);
        context->pkt_timebase = stream->time_base;
        return avcodec_open2(context, codec, nullptr) >= 0;
    }
};

// A decoded frame in the format asked for (as it is when it has it already).
std::vector<uint8_t> Converted(const AVFrame* frame, AVPixelFormat want) {
    // Skipping the scaler here keeps the decoded bytes exact.
    if (frame->format == want) return PackedPlanes(frame);
    AVFrame* out = av_frame_alloc();
    out->format = want;
    out->width = frame->width;
    out->height = frame->height;
    av_frame_get_buffer(out, 1);
    // Source and target sizes are equal, so only the pixel format changes.
    SwsContext* sws =
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, want, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
    sws_freeContext(sws);
    std::vector<uint8_t> packed = PackedPlanes(out);
    av_frame_free(&out);
    return packed;
}

} // namespace

std::vector<uint8_t> PackedPlanes(const void* av_frame) {
    const AVFrame* frame = static_cast<const AVFrame*>(av_frame);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    std::vector<uint8_t> packed;
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        // The visible bytes of a row, while frame->linesize is the distance between rows and may
        // include padding. An RGB24 row of 1440 pixels gives 4320.
        const int bytes = av_image_get_linesize(static_cast<AVPixelFormat>(frame->format), frame->width, plane);
        // Planes 1 and 2 hold chroma, whose row count is rounded up: in YUV420P a height of 5
        // gives 3 rows.
        const int rows =
            plane == 0 || plane == 3 ? frame->height : AV_CEIL_RSHIFT(frame->height, descriptor->log2_chroma_h);
        // In a paletted format plane 1 is the colour table, not rows of picture.
        if (descriptor->flags & AV_PIX_FMT_FLAG_PAL && plane == 1) break;
        for (int y = 0; y < rows; ++y) {
            const uint8_t* row = frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane];
            packed.insert(packed.end(), row, row + bytes);
        }
    }
    return packed;
}

// Expects a fresh out, since frame_s and sound are appended to. After a failure it may be partly
// filled.
bool DecodeVideo(const std::string& path, const std::vector<double>& times_s, int frames_format, DecodedVideo* out,
                 std::string* error) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        *error = "cannot open " + path;
        return false;
    }
    // Closes the input on every return from here on. The decoders are declared later and so are
    // freed first.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> closer(
        format, [](AVFormatContext* f) { avformat_close_input(&f); });
    avformat_find_stream_info(format, nullptr);
    const int video_index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio_index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video_index < 0) {
        *error = "no video stream";
        return false;
    }
    const AVStream* video_stream = format->streams[video_index];
    out->width_px = video_stream->codecpar->width;
    out->height_px = video_stream->codecpar->height;
    // A numerator of 0 means the ratio is unknown: the stream's value comes first, then the codec
    // parameters', then square pixels. For example, 320x200 with 5:6 gives 1600 / 1200, or 4:3.
    AVRational sar = video_stream->sample_aspect_ratio.num ? video_stream->sample_aspect_ratio
                                                           : video_stream->codecpar->sample_aspect_ratio;
    if (!sar.num) sar = AVRational{1, 1};
    out->display_aspect =
        static_cast<double>(out->width_px) * sar.num / (static_cast<double>(out->height_px) * sar.den);
    out->video_codec = avcodec_get_name(video_stream->codecpar->codec_id);
    out->pixel_format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(video_stream->codecpar->format));
    out->duration_s = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
    Decoder video, audio;
    if (!video.Open(video_stream)) {
        *error = "no decoder for " + out->video_codec;
        return false;
    }
    if (audio_index >= 0) {
        const AVStream* audio_stream = format->streams[audio_index];
        out->has_audio = true;
        out->audio_rate_hz = audio_stream->codecpar->sample_rate;
        out->audio_codec = avcodec_get_name(audio_stream->codecpar->codec_id);
        if (!audio.Open(audio_stream)) {
            *error = "no decoder for " + out->audio_codec;
            return false;
        }
    }
    out->frames_at.assign(times_s.size(), {});
    // Start time of the frame kept for each request; -1 lets a frame at 0 win. For a request of
    // 0.7 s and frames at 0, 0.5 and 1.0, the second replaces the first and the third is too late.
    // A request before the first frame keeps an empty entry.
    std::vector<double> chosen_s(times_s.size(), -1);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool sound_started = false;
    auto take = [&](Decoder& decoder, int index) {
        const AVStream* stream = format->streams[index];
        // One packet may yield no frame or several, so this runs until the decoder has nothing
        // more to give.
        while (avcodec_receive_frame(decoder.context, frame) >= 0) {
            const int64_t pts = frame->best_effort_timestamp;
            // Timestamps count in the stream's time base: 500 at 1/1000 is 0.5 s.
            const double at_s = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * av_q2d(stream->time_base);
            if (index == video_index) {
                out->frame_s.push_back(at_s);
                for (size_t i = 0; i < times_s.size(); ++i) {
                    // The frame on display at a time: the latest that began by then.
                    if (at_s <= times_s[i] + 1e-6 && at_s >= chosen_s[i]) {
                        chosen_s[i] = at_s;
                        out->frames_at[i] = Converted(frame, static_cast<AVPixelFormat>(frames_format));
                    }
                }
            } else {
                // Only the first audio frame's time is kept; a later sample's time follows from
                // its index and the rate.
                if (!sound_started) {
                    out->sound_start_s = at_s;
                    sound_started = true;
                }
                for (int n = 0; n < frame->nb_samples; ++n) {
                    float value = 0;
                    // Integer samples are scaled to -1 up to 1: 16384 becomes 0.5. A format not
                    // listed adds zeros, which keeps the sample count.
                    if (frame->format == AV_SAMPLE_FMT_S16) {
                        value = reinterpret_cast<const int16_t*>(frame->data[0])[n] / 32768.0f;
                    } else if (frame->format == AV_SAMPLE_FMT_S32) {
                        value = static_cast<float>(reinterpret_cast<const int32_t*>(frame->data[0])[n] / 2147483648.0);
                    } else if (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT) {
                        value = reinterpret_cast<const float*>(frame->data[0])[n];
                    }
                    out->sound.push_back(value);
                }
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video_index) {
            avcodec_send_packet(video.context, packet);
            take(video, video_index);
        } else if (packet->stream_index == audio_index) {
            avcodec_send_packet(audio.context, packet);
            take(audio, audio_index);
        }
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, so it releases the frames it still
    // holds back; without it the last ones would be lost.
    avcodec_send_packet(video.context, nullptr);
    take(video, video_index);
    if (audio.context) {
        avcodec_send_packet(audio.context, nullptr);
        take(audio, audio_index);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return true;
}

} // namespace videotest
