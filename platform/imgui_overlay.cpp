/*
 * Runs ImGui on top of the game's window and GL context. Init brings up the context and both
 * backends, and up_ then lets the other calls through. In a frame, events come first, BeginFrame
 * opens the ImGui frame and runs the panels, and Render closes and draws it, with frameOpen_
 * pairing the two.
 */
#include "platform/imgui_overlay.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <filesystem>

namespace platform {

namespace {
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontSize = 15;
}  // namespace

ImGuiOverlay::~ImGuiOverlay() { Shutdown(); }

bool ImGuiOverlay::Init(void* window, void* glContext, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the panels are laid out by the code, nothing is written
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 4;
  style.FrameRounding = 3;
  // ImGui asserts on a font file it cannot open; without this one it falls back to its built-in
  // font.
  if (std::filesystem::exists(kFont)) io.Fonts->AddFontFromFileTTF(kFont, kFontSize);
  if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window), glContext)) {
    error = "ImGui's SDL2 backend did not start";
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "ImGui's OpenGL 3 backend did not start";
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  up_ = true;
  return true;
}

bool ImGuiOverlay::HandleEvent(const void* event) {
  if (!up_) return false;
  const auto* e = static_cast<const SDL_Event*>(event);
  ImGui_ImplSDL2_ProcessEvent(e);
  // These flags date from the last NewFrame, so a click is judged by where the panels were then.
  const ImGuiIO& io = ImGui::GetIO();
  switch (e->type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard || io.WantTextInput;
    default:
      return false;  // moves and releases reach the game too, so a drag always ends
  }
}

void ImGuiOverlay::BeginFrame(engine::Runtime& runtime) {
  if (!up_) return;
  // The backends go first because ImGui::NewFrame reads the display size and time step they set.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  frameOpen_ = true;
  if (panels_) panels_(runtime);
}

void ImGuiOverlay::Render() {
  if (!up_ || !frameOpen_) return;
  frameOpen_ = false;
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiOverlay::Shutdown() {
  if (!up_) return;
  up_ = false;
  if (frameOpen_) ImGui::EndFrame();
  // The GL context must still be current here, since the backend deletes its GL objects.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

}  // namespace platform
