// Decodes a video file with FFmpeg's libraries and prints its codec and how many frames it holds:
// "h264 125". Exit status 1 when the file cannot be read or a frame cannot be decoded.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: video_frames FILE\n");
    return 2;
  }
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, argv[1], nullptr, nullptr) < 0 || avformat_find_stream_info(input, nullptr) < 0) {
    std::fprintf(stderr, "video_frames: %s cannot be read\n", argv[1]);
    return 1;
  }
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) {
    std::fprintf(stderr, "video_frames: %s has no video FFmpeg decodes\n", argv[1]);
    return 1;
  }
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar);
  if (avcodec_open2(decoder, codec, nullptr) < 0) return 1;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  long frames = 0;
  bool failed = false;
  auto receive = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) ++frames;
  };
  while (av_read_frame(input, packet) >= 0) {
    if (packet->stream_index == stream) {
      int sent;
      while ((sent = avcodec_send_packet(decoder, packet)) == AVERROR(EAGAIN)) receive();
      if (sent < 0) failed = true;
      receive();
    }
    av_packet_unref(packet);
  }
  avcodec_send_packet(decoder, nullptr);
  receive();
  std::printf("%s %ld\n", codec->name, frames);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&input);
  return failed ? 1 : 0;
}
