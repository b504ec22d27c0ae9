#pragma once
// OpenGL drawing of the loaded scenes, read-only: the world through the main camera (simple meshes in
// their colours under the scene's lights), then every canvas on top (images, texts, buttons), then
// the desktop's own overlays (adverts, on-screen controls). Legacy OpenGL 2.1 throughout, which
// Mesa's software renderer runs well.
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/Assets.h"
#include "desktop/Graphics.h"
#include "desktop/Image.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiEvents.h"

namespace engine {
class Button;
class GameObject;
class MeshRenderer;
}

namespace desktop {

class Renderer {
public:
    // Needs a current GL context. fontPath: a TrueType font (DejaVu Sans).
    Renderer(AssetStore& assets, const std::string& fontPath);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool fontLoaded() const { return !fonts_.empty() || fontOk_; }

    // The whole game picture for a drawable of width x height pixels.
    void DrawScene(int width, int height);
    // Overlay helpers, in screen pixels with a bottom-left origin (after DrawScene).
    void Rect(const engine::UiRect& r, const engine::Color& c);
    void Sprite(const std::string& assetName, const engine::UiRect& r, const engine::Color& c);
    void Label(const std::string& text, int pixelSize, const engine::UiRect& r, const engine::Color& c,
               int align = 4 /*0..8 as TextAnchor*/);
    // The mouse (bottom-left screen pixels) and the controller's highlight, for the hover, pressed and
    // focused looks of the scene's buttons.
    void SetPointer(engine::Vec2 at, bool down, const engine::GameObject* focused) {
        pointer_ = at;
        pointerDown_ = down;
        focused_ = focused;
    }
    // Texts holding {names} are drawn through this (the front end names the player's keys there).
    void SetTextFilter(std::function<std::string(const std::string&)> filter) { textFilter_ = std::move(filter); }
    // Subtrees of the scene's canvases left out of the picture (on-screen controls while hidden).
    void SetHidden(engine::UiHidden hidden) { hidden_ = std::move(hidden); }

    // How a button's parts look: hovered lighter, pressed darker, disabled faded and grey.
    enum class ButtonState { Normal, Hovered, Pressed, Disabled };
    static engine::Color ButtonColour(const engine::Color& c, ButtonState state);

    // Reads the back buffer: rows top to bottom.
    Rgba ReadPixels(int width, int height);

    // Draws what is still queued, and frame bookkeeping for the text cache.
    void EndFrame();

    struct Stats {
        int meshes = 0, elements = 0, texts = 0, textUploads = 0;
    };
    const Stats& stats() const { return stats_; }

    // What one frame put on screen, for the bare-OpenGL comparison of the frame-rate run: the world's
    // triangles as drawn (world positions, colours, the camera's view-projection) and every screen
    // quad in order, textured or not.
    struct FrameCapture {
        int width = 0, height = 0;
        glm::mat4 viewProj{1};
        std::vector<float> positions;  // x, y, z of each vertex, three vertices a triangle
        std::vector<uint8_t> colours;  // r, g, b, a of each vertex
        struct ScreenQuad {
            engine::UiRect rect;
            bool textured = false;
        };
        std::vector<ScreenQuad> quads;
    };
    // While on, each frame drawn replaces lastCapture().
    void SetCapturing(bool on) { capturing_ = on; }
    const FrameCapture& lastCapture() const { return capture_; }

private:
    struct Texture {
        unsigned id = 0;
        int width = 0, height = 0;
    };
    struct TextEntry {
        Texture tex;
        long long lastUsed = 0;
    };
    void DrawWorld(int width, int height);
    void DrawUi(int width, int height);
    // The state of the button an element belongs to (itself or an ancestor), Normal for no button.
    ButtonState StateOf(const engine::GameObject& object, const engine::Button* hovered, engine::Vec2 screen) const;
    // A text too wide or too tall for its box is drawn smaller until it fits (not below 6 pixels).
    const TextEntry* FittedText(const std::string& text, int pixelSize, const engine::UiRect& box);
    void DrawFocus(engine::Vec2 screen);
    // An image at its sprite's shape inside its rectangle; letterbox fills the rest in the same colour.
    void DrawFitted(const Texture& tex, const engine::UiRect& r, bool letterbox, float angle, engine::Vec2 pivot);
    void ApplyFog(const GraphicsLevel& graphics, const engine::Color& sky, float farPlane);
    void Begin2D(int width, int height);
    const Texture* PictureTexture(const std::string& assetName);
    const TextEntry* TextTexture(const std::string& text, int pixelSize, int wrapWidth);
    TTF_Font* Font(int pixelSize);
    // Queues a screen quad in the current colour and texture (0: none); quads go out in runs that
    // share a texture, one draw a run.
    void Quad(const engine::UiRect& r, float u0, float v0, float u1, float v1, float angleDeg, engine::Vec2 pivot);
    void UseTexture(unsigned id);
    void SetColour(const engine::Color& c);
    void FlushQuads();
    void BuildMeshes();
    void AddToBatch(const glm::mat4& model, const std::vector<float>& mesh, const uint8_t rgba[4]);
    void FlushBatch();

    AssetStore& assets_;
    std::string fontPath_;
    bool fontOk_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, Texture> pictures_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::vector<std::vector<float>> meshData_;  // per mesh kind: position and normal of each vertex
    std::vector<float> batchPos_, batchNormal_;
    std::vector<uint8_t> batchColour_;
    struct Instance {
        glm::mat4 model;
        int mesh;
        float depth;
        uint8_t rgba[4];
    };
    std::vector<Instance> instances_;
    // Shapes whose material carries a picture: drawn one by one with it, at its scroll offset.
    struct TexturedInstance {
        Instance shape;
        const Texture* texture;
        engine::Vec2 offset;
    };
    std::vector<TexturedInstance> textured_;
    std::vector<engine::MeshRenderer*> meshScratch_;
    // The texture a material shows: the one the game set on it, else the one its asset entry names.
    std::string MaterialTexture(const engine::Asset& material);
    void DrawTextured();
    std::vector<float> quadVerts_;  // x, y, u, v per vertex, six vertices a quad
    std::vector<uint8_t> quadColours_;
    unsigned quadTexture_ = 0;
    uint8_t colour_[4] = {255, 255, 255, 255};
    long long frame_ = 0;
    Stats stats_;
    bool capturing_ = false;
    FrameCapture capture_;
    engine::Vec2 pointer_{-1, -1};
    bool pointerDown_ = false;
    const engine::GameObject* focused_ = nullptr;
    engine::UiHidden hidden_;
    std::function<std::string(const std::string&)> textFilter_;
};

}  // namespace desktop
