#pragma once
// OpenGL drawing of the loaded scenes, read-only: the world through the main camera (simple meshes
// and generated models, textured, lit by a sun over ambient light, shadowed, fading into fog), then
// every canvas on top (images, texts, buttons), then the desktop's own overlays (adverts, on-screen
// controls). Everything goes through the OpenGL ES 2.0 subset in Gl.h, so the same renderer runs on
// a desktop OpenGL context and on an ES 2.0 one. The world part lives in RendererWorld.cpp.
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
#include "desktop/Models.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiEvents.h"

namespace engine {
class Button;
class GameObject;
class Light;
class MeshRenderer;
class ParticleSystem;
class ModelView;
}

namespace desktop {

class Renderer {
public:
    // Needs a current GL context whose entry points gl::Load has read. fontPath: a TrueType font
    // (DejaVu Sans). Models are read from the asset store's art set.
    Renderer(AssetStore& assets, const std::string& fontPath);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool fontLoaded() const { return fontOk_; }

    // Works out the next picture without drawing on screen (the camera, the lights, the shapes in
    // view, the sun's shadow map off screen), so it may run before the last picture is shown;
    // DrawScene does it itself when it has not run.
    // Nothing in the scene may change between the two.
    void PrepareScene(int width, int height);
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
    // How the player's accessibility settings draw an interface element differently: another colour
    // (colour-blind modes), an outline round it (a shape cue beside the colour), a cap on its opacity
    // (reduced flashes) and a larger text. The styler says so for each element; none draws as the scene says.
    struct ElementStyle {
        bool recolour = false;
        engine::Color colour{1, 1, 1, 1};  // its alpha is left as the scene's
        bool outline = false;
        engine::Color outlineColour{0, 0, 0, 1};
        float alphaCap = 1;
        float textScale = 1;
    };
    using Styler = std::function<bool(const engine::GameObject&, ElementStyle&)>;
    // How much of a hit's kick of the camera the picture shows: 1 all of it, less for reduced shake.
    void SetShake(float share) { shake_ = share; }
    void SetStyler(Styler styler) { styler_ = std::move(styler); }
    // The markers floating over the enemies in the world, for a colour-blind mode: drawn in `colour`
    // with a dark rim round them, so they stand out by shape as well as by colour. None: as the scene
    // says. Set before PrepareScene.
    void SetWorldMarkers(std::vector<const engine::MeshRenderer*> markers, engine::Color colour, engine::Color rim) {
        markers_ = std::move(markers);
        markerColour_ = colour;
        markerRim_ = rim;
    }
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
        int worldTriangles = 0, shadowTriangles = 0, draws = 0;
    };
    // False when the shaders would not build on this context (the log says why): nothing is drawn.
    bool ready() const { return ready_; }

    const Stats& stats() const { return stats_; }

    // Where this frame drew each of the scene's texts: the rectangle of its letters as fitted and
    // aligned in its box, which may be much narrower than the box.
    struct DrawnText {
        const engine::GameObject* object = nullptr;
        engine::UiRect rect;
    };
    const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }

    // What one frame put on screen, for the bare-OpenGL comparison of the frame-rate run: the world's
    // triangles as drawn (world positions, colours, the camera's view-projection) and every screen
    // quad in order, textured or not.
    struct FrameCapture {
        int width = 0, height = 0;
        glm::mat4 viewProj{1};
        std::vector<float> positions;  // x, y, z of each vertex, three vertices a triangle
        std::vector<uint8_t> colours;  // r, g, b, a of each vertex
        std::vector<float> uvs;        // u, v of each vertex: every world triangle is textured
        // The sky after the world, untextured: x, y, z and r, g, b, a of each vertex.
        std::vector<float> skyPositions;
        std::vector<uint8_t> skyColours;
        // Drawn first into a shadowSize-square shadow map from the sun: x, y, z of each vertex.
        std::vector<float> shadowPositions;
        int shadowSize = 0;
        glm::mat4 shadowViewProj{1};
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
    // ---- the world (RendererWorld.cpp) ----
    struct WorldBatch {
        unsigned texture = 0;
        bool blend = false;
        bool glow = false;            // drawn unlit and added onto the picture
        float nearest = 0;            // this frame's nearest shape in it, for the drawing order
        std::vector<float> verts;     // position, normal, texture coordinate: eight floats a vertex
        std::vector<uint8_t> colours;
    };
    struct Instance {
        glm::mat4 model;
        const std::vector<float>* mesh;  // eight floats a vertex
        float depth;
        unsigned texture;
        bool blend;
        uint8_t rgba[4];
        int uvMode;        // 0: the mesh's own, times uvScale; 1: box faces by their size
        glm::vec3 uvScale;  // mode 0: u, v factors; mode 1: the box's size over the tile
        glm::vec2 uvOffset{0, 0};
        bool glow = false;  // gives light: unlit, added on, blended
    };
    // What the world shaders light and fog with.
    struct WorldLight {
        glm::mat4 viewProj;
        glm::vec3 eye, sunDir, sunColour, fillDir, fillColour, ambient, fogColour;
        float fogStart, fogEnd;
        glm::mat4 shadowViewProj;
    };
    void SetWorldLight(unsigned program, const WorldLight& light);
    static void OpaqueState();
    // What PrepareWorld found for DrawWorld to draw.
    struct WorldFrame {
        bool shown = false;  // a camera and the programs to draw it with
        engine::Color background{0.08f, 0.08f, 0.1f, 1};
        WorldLight light{};
        GraphicsLevel quality{};
        bool shadows = false;
        std::string sky;  // the sky's picture, or none
    };
    void PrepareWorld(int width, int height);
    void DrawWorld();
    void BuildPrograms();
    void GatherWorld(const glm::mat4& viewProj, const glm::vec3& eye, float pixelsPerUnit, float drawDistance,
                     const GraphicsLevel& q);
    void AddBlob(const engine::MeshRenderer& m);
    void AddToBatch(const Instance& in);
    void AddToShadow(const glm::mat4& model, const std::vector<float>& mesh);
    void DrawShadowMap(const glm::mat4& lightViewProj, int size);
    void DrawSky(const glm::mat4& viewProj, const glm::vec3& eye, float farPlane, const std::string& skyName);
    void DrawBatches(bool blended, bool glowing = false);
    void DrawParticles(const glm::mat4& viewProj);
    // A model turning inside a screen rectangle (the armory's preview), over what is drawn there.
    void DrawModelView(const engine::ModelView& view, const engine::UiRect& rect);
    unsigned WorldTexture(const std::string& assetName);  // repeating, mipmapped; 0 for none
    unsigned WhiteTexture();
    // Pictures with see-through parts (the built-in outline shapes) show as light marks over a
    // shape's colour: baked per colour into an opaque texture.
    static bool IsCoverage(const Rgba& pic);
    unsigned CoverageTexture(const std::string& assetName, const Rgba& pic, const engine::Color& under);
    unsigned BlobTexture();
    void DrawUi(int width, int height);
    // The state of the button an element belongs to (itself or an ancestor), Normal for no button.
    ButtonState StateOf(const engine::GameObject& object, const engine::Button* hovered, engine::Vec2 screen) const;
    // A text too wide or too tall for its box is drawn smaller until it fits (not below 6 pixels).
    const TextEntry* FittedText(const std::string& text, int pixelSize, const engine::UiRect& box, int column = 0);
    void DrawFocus(engine::Vec2 screen);
    // An image at its sprite's shape inside its rectangle; letterbox fills the rest in the same colour.
    void DrawFitted(const Texture& tex, const engine::UiRect& r, bool letterbox, float angle, engine::Vec2 pivot);
    void Begin2D(int width, int height);
    const Texture* PictureTexture(const std::string& assetName);
    const TextEntry* TextTexture(const std::string& text, int pixelSize, int wrapWidth, int column = 0);
    TTF_Font* Font(int pixelSize);
    // Queues a screen quad in the current colour and texture (0: none); quads go out in runs that
    // share a texture, one draw a run.
    void Quad(const engine::UiRect& r, float u0, float v0, float u1, float v1, float angleDeg, engine::Vec2 pivot);
    void UseTexture(unsigned id);
    void SetColour(const engine::Color& c);
    void FlushQuads();
    void BuildMeshes();
    void UploadPicture(Texture& t, const Rgba& pic, bool world);

    AssetStore& assets_;
    std::string fontPath_;
    bool fontOk_ = false;
    // One face for every size: each size opened on its own would hold its own copy of the font's
    // tables and shaping data.
    TTF_Font* font_ = nullptr;
    int fontSize_ = 0;
    std::unordered_map<std::string, Texture> pictures_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::vector<std::vector<float>> meshData_;  // per mesh kind: position, normal, uv of each vertex
    std::vector<Instance> instances_;
    std::vector<float> shadowVerts_;  // the sun's casters: x, y, z of each vertex
    bool castShadows_ = false;        // this frame gathers casters
    glm::mat4 shadowViewProj_{1};     // the sun's box this frame
    std::vector<WorldBatch> batches_;
    std::unordered_map<uint64_t, size_t> batchIndex_;
    std::vector<WorldBatch*> batchOrder_;
    std::unordered_map<std::string, Texture> worldTextures_;
    std::unordered_map<std::string, bool> coverage_;  // by texture name: an outline picture
    ModelStore models_;
    unsigned white_ = 0, blob_ = 0;
    unsigned worldProgram_ = 0, shadowedProgram_ = 0, clearShadowedProgram_ = 0, depthProgram_ = 0, skyProgram_ = 0, screenProgram_ = 0,
             plainScreenProgram_ = 0, pointProgram_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0, shadowDepth_ = 0;
    int shadowFboSize_ = 0;
    std::vector<float> skyMesh_;
    std::vector<uint8_t> skyColours_;
    std::string skyColoured_;
    std::vector<float> pointScratch_;
    bool ready_ = false;
    bool modelsFolderSet_ = false;
    int width_ = 1, height_ = 1;
    WorldFrame world_;
    bool prepared_ = false;  // PrepareScene ran for the next DrawScene
    int preparedWidth_ = 0, preparedHeight_ = 0;
    // What this frame's walk over the scene found (DrawWorld).
    std::vector<engine::MeshRenderer*> meshScratch_;
    std::vector<engine::Light*> lightScratch_;
    std::vector<engine::ParticleSystem*> particleScratch_;
    // The texture a material shows: the one the game set on it, else the one its asset entry names.
    std::string MaterialTexture(const engine::Asset& material);
    std::vector<float> quadVerts_;  // x, y, u, v per vertex, six vertices a quad
    std::vector<uint8_t> quadColours_;
    unsigned quadTexture_ = 0;
    uint8_t colour_[4] = {255, 255, 255, 255};
    long long frame_ = 0;
    Stats stats_;
    std::vector<DrawnText> drawnTexts_;
    bool capturing_ = false;
    FrameCapture capture_;
    engine::Vec2 pointer_{-1, -1};
    bool pointerDown_ = false;
    const engine::GameObject* focused_ = nullptr;
    engine::UiHidden hidden_;
    std::function<std::string(const std::string&)> textFilter_;
    Styler styler_;
    float shake_ = 1;
    std::vector<const engine::MeshRenderer*> markers_;
    engine::Color markerColour_{1, 1, 1, 1}, markerRim_{0, 0, 0, 1};
};

}  // namespace desktop
