#pragma once
// A frame capture on disk, for the frame-rate run's bare-OpenGL comparison: what the renderer drew in
// one frame (see Renderer::FrameCapture), written by `desktop-shot --capture FILE` and replayed by
// `gl-bare FILE`.
#include <string>

#include "desktop/Renderer.h"

namespace desktop {

bool WriteCapture(const std::string& path, const Renderer::FrameCapture& capture, std::string* error);
bool ReadCapture(const std::string& path, Renderer::FrameCapture& capture, std::string* error);

}  // namespace desktop
