#include "host/video/video_encoder.h"

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include "common/files.h"
#include "common/quote.h"
#include "host/video/sharp_scaler.h"
#include "host/video/sound_timeline.h"

namespace video {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// libavformat's writes and seeks, onto an output file of the one writer.
struct Sink {
    files::OutputFile file;
    uint64_t position = 0;

    static int Write(void* opaque, uint8_t* data, int size) {
        Sink* sink = static_cast<Sink*>(opaque);
        const uint64_t end = sink->file.Size();
        size_t count = static_cast<size_t>(size);
        if (sink->position < end) {
            // Over what is written already (a header finished at the end).
            const size_t over = static_cast<size_t>(std::min<uint64_t>(count, end - sink->position));
            sink->file.WriteAt(sink->position, data, over);
            data += over;
            count -= over;
            sink->position += over;
        }
        if (count > 0) {
            sink->file.Write(data, count);
            sink->position += count;
        }
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        Sink* sink = static_cast<Sink*>(opaque);
        const int64_t size = static_cast<int64_t>(sink->file.Size());
        int64_t target;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = static_cast<int64_t>(sink->position) + offset; break;
        case SEEK_END: target = size + offset; break;
        default: return AVERROR(EINVAL);
        }
        // Writes never leave a hole: a seek past the end is refused.
        if (target < 0 || target > size) return AVERROR(EINVAL);
        sink->position = static_cast<uint64_t>(target);
        return target;
    }
};

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

// The codecs and the muxer on a thread of their own, so that the next frame
// is scaled while the one before is encoded. Jobs run in the order given; a
// job's frame is a reference to the caller's, let go once the codec has
// taken it in, so the caller sees its buffer free again.
class CodecWorker {
public:
    explicit CodecWorker(AVFormatContext* format) : format_(format), packet_(av_packet_alloc()) {
        thread_ = std::thread([this] { Run(); });
    }
    ~CodecWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        for (Job& job : jobs_) av_frame_free(&job.frame);
        av_packet_free(&packet_);
    }
    CodecWorker(const CodecWorker&) = delete;
    CodecWorker& operator=(const CodecWorker&) = delete;

    // Hands frame (nullptr: the stream's end) to the codec; false with the
    // first error met so far.
    bool Submit(AVCodecContext* context, AVStream* stream, const AVFrame* frame, std::string* error) {
        AVFrame* reference = nullptr;
        if (frame && !(reference = av_frame_clone(frame))) {
            *error = "no memory for a frame";
            return false;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (!error_.empty()) {
            av_frame_free(&reference);
            *error = error_;
            return false;
        }
        jobs_.push_back(Job{context, stream, reference});
        lock.unlock();
        wake_.notify_one();
        return true;
    }
    // Waits until one more job is done; false when none is left to wait for.
    bool WaitForAJob() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (jobs_.empty() && !busy_) return false;
        const uint64_t done = done_;
        done_changed_.wait(lock, [&] { return done_ != done; });
        return true;
    }
    // Waits until every job is done; false with the first error.
    bool Finish(std::string* error) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        if (error_.empty()) return true;
        *error = error_;
        return false;
    }

private:
    struct Job {
        AVCodecContext* context;
        AVStream* stream;
        AVFrame* frame;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            Job job = jobs_.front();
            jobs_.pop_front();
            busy_ = true;
            const bool failed = !error_.empty();
            lock.unlock();
            std::string problem;
            if (!failed) problem = Encode(job);
            av_frame_free(&job.frame);
            lock.lock();
            if (error_.empty()) error_ = problem;
            busy_ = false;
            ++done_;
            done_changed_.notify_all();
        }
    }
    // The frame into its codec, and every packet ready into the file.
    std::string Encode(const Job& job) {
        if (!packet_) return "no memory for a packet";
        if (int code = avcodec_send_frame(job.context, job.frame); code < 0) return "encoding: " + AvError(code);
        for (;;) {
            int code = avcodec_receive_packet(job.context, packet_);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return "";
            if (code < 0) return "encoding: " + AvError(code);
            av_packet_rescale_ts(packet_, job.context->time_base, job.stream->time_base);
            packet_->stream_index = job.stream->index;
            code = av_interleaved_write_frame(format_, packet_);
            if (code < 0) return "writing the video: " + AvError(code);
        }
    }

    AVFormatContext* format_;
    AVPacket* packet_;
    std::mutex mutex_;
    std::condition_variable wake_, done_changed_;
    std::deque<Job> jobs_;
    bool busy_ = false, stop_ = false;
    uint64_t done_ = 0;
    std::string error_;
    std::thread thread_;
};

} // namespace

struct VideoEncoder::State {
    VideoSettings settings;
    Container container = Container::kMatroska;
    Sink sink;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    CodecPtr video, audio;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    std::unique_ptr<SharpScaler> scaler;
    // Scaled frames: one on display, the others still held by the codec's
    // jobs or free for the next.
    std::array<FramePtr, 3> pictures;
    AVFrame* picture = nullptr; // the frame on display
    FramePtr sound_frame;       // one audio frame's worth of samples
    std::unique_ptr<CodecWorker> worker;
    SoundTimeline timeline;
    size_t sound_done = 0; // samples of timeline.pending() already encoded
    int64_t audio_pts = 0;

    bool have_picture = false;
    uint64_t picture_ns = 0;      // when the frame on display appeared
    int64_t last_video_pts = -1;  // of the last frame encoded
    uint64_t last_written_ns = 0; // virtual time of the last frame encoded (variable rate)
    int64_t grid_index = 0;       // next slot of the constant grid
    uint64_t frames = 0;
    bool completed = false;
    std::string error;

    ~State() {
        worker.reset(); // before the codecs and the file it writes go
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        avformat_free_context(format);
    }

    bool Fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }
    bool FailAv(const char* what, int code) { return Fail(std::string(what) + ": " + AvError(code)); }

    bool OpenVideo(VideoCodec codec);
    bool OpenAudio();
    bool Submit(AVCodecContext* context, AVStream* stream, const AVFrame* frame);
    AVFrame* FreePicture();
    bool EncodePicture(int64_t pts);
    void EncodeSound(bool last);
    void OnFrame(const platform::IndexedFrame* frame, uint64_t at_ns);
    void FillGridTo(uint64_t until_ns);
    uint64_t GridTimeNs(int64_t index) const {
        return static_cast<uint64_t>(index) * 1'000'000'000ull / static_cast<uint64_t>(settings.grid_fps);
    }
};

bool VideoEncoder::State::OpenVideo(VideoCodec codec) {
    const char* name = codec == VideoCodec::kFfv1           ? "ffv1"
                       : codec == VideoCodec::kH264Lossless ? "libx264rgb"
                                                            : "libx264";
    const AVCodec* encoder = avcodec_find_encoder_by_name(name);
    if (!encoder) return Fail(std::string("this FFmpeg has no ") + name + " encoder");
    video.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* c = video.get();
    c->width = settings.width_px;
    c->height = settings.height_px;
    // Players show 4:3 whatever the frame's own shape: the pixels' aspect says so.
    av_reduce(&c->sample_aspect_ratio.num, &c->sample_aspect_ratio.den, 4LL * settings.height_px,
              3LL * settings.width_px, 1 << 16);
    if (settings.grid_fps) {
        c->time_base = AVRational{1, settings.grid_fps};
        c->framerate = AVRational{settings.grid_fps, 1};
    } else {
        c->time_base = AVRational{1, 1000};
        c->framerate = AVRational{70, 1}; // the text mode's rate, as a hint; each frame has its own time
    }
    c->gop_size = settings.grid_fps ? settings.grid_fps * 2 : 140;
    // As many encoding threads as the machine has, or as many as
    // NUBRO_VIDEO_THREADS says (the benchmark measures one).
    c->thread_count = 0;
    if (const char* threads = std::getenv("NUBRO_VIDEO_THREADS")) c->thread_count = std::atoi(threads);
    switch (codec) {
    case VideoCodec::kFfv1:
        c->pix_fmt = AV_PIX_FMT_BGR0;
        av_opt_set_int(c->priv_data, "slices", 4, 0);
        av_opt_set_int(c->priv_data, "context", 1, 0);
        c->level = 3;
        break;
    case VideoCodec::kH264Lossless:
        c->pix_fmt = AV_PIX_FMT_BGR24;
        // Lossless frames of a few colours compress well without the slower
        // presets' search; ultrafast keeps a visit well ahead of real time.
        av_opt_set(c->priv_data, "preset", "ultrafast", 0);
        av_opt_set_int(c->priv_data, "qp", 0, 0);
        break;
    default:
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->color_range = AVCOL_RANGE_MPEG;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        // superfast: twice the size of veryfast at the same quality, and the
        // speed that keeps a visit ahead of twice real time on one thread.
        // Without B-frames it is an eighth faster again for a tenth more
        // size: their choice looks ahead at every frame of the grid.
        av_opt_set(c->priv_data, "preset", "superfast", 0);
        c->max_b_frames = 0;
        av_opt_set_double(c->priv_data, "crf", settings.quality_crf, 0);
        break;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int code = avcodec_open2(c, encoder, nullptr); code < 0) return FailAv(name, code);
    video_stream = avformat_new_stream(format, nullptr);
    if (!video_stream) return Fail("no memory for the video stream");
    video_stream->time_base = c->time_base;
    video_stream->sample_aspect_ratio = c->sample_aspect_ratio;
    if (int code = avcodec_parameters_from_context(video_stream->codecpar, c); code < 0) return FailAv(name, code);
    scaler = std::make_unique<SharpScaler>(settings.width_px, settings.height_px, c->pix_fmt);
    for (FramePtr& each : pictures) {
        each.reset(av_frame_alloc());
        if (!each) return Fail("no memory for a video frame");
        each->format = c->pix_fmt;
        each->width = c->width;
        each->height = c->height;
        if (int code = av_frame_get_buffer(each.get(), 0); code < 0) return FailAv("a video frame", code);
    }
    picture = pictures[0].get();
    return true;
}

bool VideoEncoder::State::OpenAudio() {
    const bool flac = container == Container::kMatroska;
    const AVCodec* encoder = avcodec_find_encoder(flac ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC);
    if (!encoder) return Fail(std::string("this FFmpeg has no ") + (flac ? "FLAC" : "AAC") + " encoder");
    audio.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* c = audio.get();
    c->sample_rate = kTrackRateHz;
    c->sample_fmt = flac ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&c->ch_layout, &mono);
    c->time_base = AVRational{1, static_cast<int>(kTrackRateHz)};
    if (!flac) c->bit_rate = 192'000;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int code = avcodec_open2(c, encoder, nullptr); code < 0) return FailAv(encoder->name, code);
    audio_stream = avformat_new_stream(format, nullptr);
    if (!audio_stream) return Fail("no memory for the sound stream");
    audio_stream->time_base = c->time_base;
    if (int code = avcodec_parameters_from_context(audio_stream->codecpar, c); code < 0)
        return FailAv(encoder->name, code);
    sound_frame.reset(av_frame_alloc());
    sound_frame->format = c->sample_fmt;
    sound_frame->sample_rate = c->sample_rate;
    av_channel_layout_copy(&sound_frame->ch_layout, &c->ch_layout);
    sound_frame->nb_samples = c->frame_size > 0 ? c->frame_size : 4096;
    if (int code = av_frame_get_buffer(sound_frame.get(), 0); code < 0) return FailAv("a sound frame", code);
    return true;
}

bool VideoEncoder::State::Submit(AVCodecContext* context, AVStream* stream, const AVFrame* frame) {
    std::string problem;
    return worker->Submit(context, stream, frame, &problem) || Fail(problem);
}

// A scaled frame that no job holds any more, waiting for the codec when all
// are held.
AVFrame* VideoEncoder::State::FreePicture() {
    for (bool jobs_left = true;; jobs_left = worker->WaitForAJob()) {
        for (FramePtr& each : pictures) {
            if (av_buffer_is_writable(each->buf[0])) return each.get();
        }
        if (!jobs_left) break;
    }
    // Held by the codec itself: a buffer of its own for the next.
    AVFrame* spare = pictures[0].get() == picture ? pictures[1].get() : pictures[0].get();
    return av_frame_make_writable(spare) < 0 ? nullptr : spare;
}

bool VideoEncoder::State::EncodePicture(int64_t pts) {
    if (pts <= last_video_pts) return true;
    picture->pts = pts;
    if (!Submit(video.get(), video_stream, picture)) return false;
    last_video_pts = pts;
    ++frames;
    return true;
}

void VideoEncoder::State::EncodeSound(bool last) {
    if (!audio) return;
    std::vector<float>& pending = timeline.pending();
    const size_t frame_size = static_cast<size_t>(sound_frame->nb_samples);
    while (error.empty() && (pending.size() - sound_done >= frame_size || (last && pending.size() > sound_done))) {
        const size_t count = std::min(frame_size, pending.size() - sound_done);
        if (int code = av_frame_make_writable(sound_frame.get()); code < 0) {
            FailAv("a sound frame", code);
            return;
        }
        const float* in = pending.data() + sound_done;
        if (audio->sample_fmt == AV_SAMPLE_FMT_S16) {
            int16_t* out = reinterpret_cast<int16_t*>(sound_frame->data[0]);
            for (size_t i = 0; i < count; ++i) {
                const float v = in[i] * 32767.0f;
                out[i] = static_cast<int16_t>(v > 32767.0f ? 32767 : v < -32768.0f ? -32768 : v);
            }
        } else {
            std::memcpy(sound_frame->data[0], in, count * sizeof(float));
        }
        sound_frame->nb_samples = static_cast<int>(count);
        sound_frame->pts = audio_pts;
        audio_pts += static_cast<int64_t>(count);
        sound_done += count;
        if (!Submit(audio.get(), audio_stream, sound_frame.get())) return;
        sound_frame->nb_samples = static_cast<int>(frame_size);
    }
    // Keep the buffer short: what is encoded goes.
    if (sound_done > (1u << 16)) {
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(sound_done));
        sound_done = 0;
    }
}

// Slots of the constant grid before until_ns show the frame on display.
void VideoEncoder::State::FillGridTo(uint64_t until_ns) {
    while (error.empty() && GridTimeNs(grid_index) < until_ns) {
        EncodePicture(grid_index);
        ++grid_index;
    }
}

void VideoEncoder::State::OnFrame(const platform::IndexedFrame* frame, uint64_t at_ns) {
    if (!frame && !have_picture) return;
    const bool changed = frame != nullptr;
    if (settings.grid_fps) {
        // Each slot takes the frame nearest to it: the one on display until
        // half way to this one's time.
        if (have_picture) FillGridTo(picture_ns + (at_ns - picture_ns + 1) / 2);
    } else if (have_picture && !changed && at_ns - last_written_ns < 1'000'000'000ull) {
        // The same picture: its frame lasts on. Once a second it is written
        // again, so that a player can seek into a long still.
        return;
    }
    if (changed) {
        AVFrame* next = FreePicture();
        if (!next) {
            Fail("no memory for a video frame");
            return;
        }
        if (!scaler->Scale(*frame, next)) {
            Fail("the frame of " + std::to_string(frame->width_px) + " x " + std::to_string(frame->height_px) +
                 " pixels cannot be scaled");
            return;
        }
        picture = next;
    }
    have_picture = true;
    picture_ns = at_ns;
    if (!settings.grid_fps) {
        EncodePicture(static_cast<int64_t>(at_ns / 1'000'000));
        last_written_ns = at_ns;
    }
}

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() { Abandon(); }

bool VideoEncoder::IsOpen() const { return state_ && !state_->completed; }

bool VideoEncoder::Open(const VideoSettings& settings, std::string* error) {
    if (std::string problem = CheckVideoSettings(settings); !problem.empty()) {
        *error = problem;
        return false;
    }
    // The libraries' own notes (the encoder's statistics) stay off the
    // terminal; their errors still show beside ours.
    av_log_set_level(AV_LOG_ERROR);
    auto state = std::make_unique<State>();
    state->settings = settings;
    ContainerOf(settings.path, &state->container);
    const VideoCodec codec = EffectiveCodec(state->container, settings.codec);
    if (state->container == Container::kMp4 && !state->settings.grid_fps) state->settings.grid_fps = kDefaultMp4Fps;
    if (!state->sink.file.Open(settings.path, false, error)) return false;
    const char* muxer = state->container == Container::kMatroska ? "matroska" : "mp4";
    if (int code = avformat_alloc_output_context2(&state->format, nullptr, muxer, nullptr); code < 0) {
        *error = std::string("the ") + muxer + " muxer: " + AvError(code);
        return false;
    }
    constexpr int kBufferBytes = 1 << 16;
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kBufferBytes));
    state->io = avio_alloc_context(buffer, kBufferBytes, 1, &state->sink, nullptr, &Sink::Write, &Sink::Seek);
    if (!buffer || !state->io) {
        if (!state->io) av_free(buffer);
        *error = "no memory for the video's output";
        return false;
    }
    state->format->pb = state->io;
    state->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (!state->OpenVideo(codec) || (settings.audio == AudioTrack::kCardSound && !state->OpenAudio())) {
        *error = state->error;
        return false;
    }
    av_dict_set(&state->format->metadata, "title", "nubro", 0);
    if (int code = avformat_write_header(state->format, nullptr); code < 0) {
        *error = "the video's header: " + AvError(code);
        return false;
    }
    state->worker = std::make_unique<CodecWorker>(state->format);
    state_ = std::move(state);
    return true;
}

void VideoEncoder::AddFrame(const platform::IndexedFrame& frame, uint64_t at_ns) {
    if (!IsOpen() || !state_->error.empty()) return;
    state_->OnFrame(&frame, at_ns);
}

void VideoEncoder::RepeatFrame(uint64_t at_ns) {
    if (!IsOpen() || !state_->error.empty()) return;
    state_->OnFrame(nullptr, at_ns);
}

void VideoEncoder::AddSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns) {
    if (!IsOpen() || !state_->error.empty() || !state_->audio) return;
    state_->timeline.Add(sample, rate_hz, at_ns);
    if (state_->timeline.pending().size() - state_->sound_done >= static_cast<size_t>(state_->sound_frame->nb_samples))
        state_->EncodeSound(false);
}

bool VideoEncoder::Complete(uint64_t end_ns, std::string* error) {
    if (!state_) {
        *error = "no video is being written";
        return false;
    }
    State& s = *state_;
    if (s.completed) return true;
    if (s.error.empty()) {
        if (s.settings.grid_fps) {
            if (s.have_picture) s.FillGridTo(end_ns);
        } else if (s.have_picture) {
            // The last picture lasts to the end: a frame at the end's time.
            s.EncodePicture(static_cast<int64_t>(end_ns / 1'000'000));
        }
        if (s.audio) {
            s.timeline.Finish(end_ns);
            s.EncodeSound(true);
        }
    }
    // The codecs' ends, then the file's once every packet is in.
    if (s.error.empty()) s.Submit(s.video.get(), s.video_stream, nullptr);
    if (s.error.empty() && s.audio) s.Submit(s.audio.get(), s.audio_stream, nullptr);
    if (std::string problem; !s.worker->Finish(&problem)) s.Fail(problem);
    if (s.error.empty()) {
        if (int code = av_write_trailer(s.format); code < 0) s.FailAv("the end of the video", code);
        avio_flush(s.io);
    }
    if (!s.error.empty()) {
        *error = files::ShowPath(s.settings.path) + ": " + s.error;
        Abandon();
        return false;
    }
    if (!s.sink.file.Complete(error)) {
        Abandon();
        return false;
    }
    s.completed = true;
    return true;
}

bool VideoEncoder::Commit(uint64_t end_ns, std::string* error) {
    if (!Complete(end_ns, error)) return false;
    if (!state_->sink.file.Commit(error)) {
        Abandon();
        return false;
    }
    state_.reset();
    return true;
}

void VideoEncoder::Abandon() {
    if (!state_) return;
    state_->sink.file.Abandon();
    state_.reset();
}

uint64_t VideoEncoder::frames_encoded() const { return state_ ? state_->frames : 0; }

} // namespace video
