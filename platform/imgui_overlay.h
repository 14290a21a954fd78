// Dear ImGui over the game's picture: the DesktopOverlay that feeds ImGui the window's events
// (taking the mouse and keys while a panel wants them), opens an ImGui frame before each step,
// calls the panels function, and draws ImGui's lists with its OpenGL 3 backend. ImGui keeps no
// settings file.
#pragma once

#include <functional>
#include <string>

#include "platform/desktop.h"

namespace platform {

class ImGuiOverlay : public DesktopOverlay {
 public:
  using Panels = std::function<void(engine::Runtime&)>;
  explicit ImGuiOverlay(Panels panels) : panels_(std::move(panels)) {}
  ~ImGuiOverlay() override;

  bool Init(void* window, void* glContext, std::string& error) override;
  bool HandleEvent(const void* event) override;
  void BeginFrame(engine::Runtime& runtime) override;
  void Render() override;
  void Shutdown() override;

 private:
  Panels panels_;
  bool up_ = false;
  bool frameOpen_ = false;
};

}  // namespace platform
