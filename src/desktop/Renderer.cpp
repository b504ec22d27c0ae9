/*
 * Draws a frame with OpenGL: the world first, then the game's UI, then whatever is added by Rect,
 * Sprite and Label. All 2D drawing goes through Quad, which only gathers vertices; they reach the
 * screen when FlushQuads runs, on a change of texture, before a model view, before pixels are read
 * and at the end of the frame. Pictures and rendered texts are kept as textures between frames. A
 * frame runs PrepareScene (DrawScene calls it if it was not done for this size), DrawScene, any
 * extra 2D drawing, then EndFrame. Rectangles are in pixels with y growing upward.
 */
#include "desktop/Renderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/Gl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ModelView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiEvents.h"

namespace desktop {

using engine::Color;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;
using gl::GL;

namespace {

// Alpha is multiplied along with the colour, so two half-transparent factors give 0.25.
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// A font that cannot be opened is only logged: Font then returns null, texts are left out and
// everything else is still drawn.
Renderer::Renderer(AssetStore& assets, const std::string& fontPath) : assets_(assets), fontPath_(fontPath) {
    if (!TTF_WasInit() && TTF_Init() != 0) engine::Log::Error(std::string("desktop: fonts unavailable: ") + TTF_GetError());
    // Size 14 is just a start; Font resizes this one face as texts need it.
    if (TTF_Font* probe = TTF_OpenFont(fontPath_.c_str(), 14)) {
        font_ = probe;
        fontSize_ = 14;
        fontOk_ = true;
    } else {
        engine::Log::Error("desktop: cannot open the font " + fontPath_ + ": " + TTF_GetError());
    }
    BuildMeshes();
    BuildPrograms();
}

// The GL context must still be current here. Cached entries whose picture or text failed hold id
// 0, which glDeleteTextures ignores, so those loops need no check.
Renderer::~Renderer() {
    for (auto& [k, t] : pictures_) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : texts_) glDeleteTextures(1, &t.tex.id);
    for (auto& [k, t] : worldTextures_) glDeleteTextures(1, &t.id);
    for (unsigned t : {white_, blob_, shadowTexture_})
        if (t) glDeleteTextures(1, &t);
    if (shadowFbo_) GL.DeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) GL.DeleteRenderbuffers(1, &shadowDepth_);
    for (unsigned p : {worldProgram_, shadowedProgram_, clearShadowedProgram_, depthProgram_, skyProgram_, screenProgram_,
                       plainScreenProgram_, pointProgram_})
        if (p) GL.DeleteProgram(p);
    if (font_) TTF_CloseFont(font_);
}

// Returns the one shared face set to the wanted size, so a later call with another size changes
// what an earlier caller holds. Sizes outside 4 to 256 are brought to the nearer end.
TTF_Font* Renderer::Font(int pixelSize) {
    if (!fontOk_) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 256);
    // Texts are drawn once and kept as textures, so a change of size (which forgets the face's
    // rendered glyphs) comes only with a new text.
    if (pixelSize != fontSize_) {
        // On failure fontSize_ keeps the old size, so the next call tries again instead of taking
        // the face as resized.
        if (TTF_SetFontSize(font_, pixelSize) != 0) return nullptr;
        fontSize_ = pixelSize;
    }
    return font_;
}

// Starts a new frame: counters and the list of drawn texts are emptied, and frame_ moves on, the
// clock by which TextTexture and EndFrame judge how long a text has gone unused.
void Renderer::PrepareScene(int width, int height) {
    stats_ = {};
    drawnTexts_.clear();
    ++frame_;
    // Restarting the capture here keeps it to the quads of a single frame.
    if (capturing_) {
        capture_ = {};
        capture_.width = width;
        capture_.height = height;
    }
    PrepareWorld(width, height);
    prepared_ = true;
    preparedWidth_ = width;
    preparedHeight_ = height;
}

// Uses an earlier PrepareScene only if it was for the same size. The flag is cleared at once, so
// one preparation serves one draw and a second call prepares afresh.
void Renderer::DrawScene(int width, int height) {
    if (!prepared_ || preparedWidth_ != width || preparedHeight_ != height) PrepareScene(width, height);
    prepared_ = false;
    glViewport(0, 0, width, height);
    DrawWorld();
    DrawUi(width, height);
}

// Sets up painter's order: without the depth test, later quads cover earlier ones. The size is
// kept because FlushQuads hands it to the shader, also for quads added after DrawScene.
void Renderer::Begin2D(int width, int height) {
    width_ = width;
    height_ = height;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Id 0 means plain colour. The flush must come before the id changes, since FlushQuads draws
// everything gathered so far with quadTexture_. Call this before Quad.
void Renderer::UseTexture(unsigned id) {
    if (id == quadTexture_) return;
    FlushQuads();
    quadTexture_ = id;
}

// Applies to the quads added from now on. Colour is stored per vertex, so a change needs no flush.
// Values are clamped before the cast and rounded: 0.5 gives 128, 1.2 gives 255.
void Renderer::SetColour(const Color& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    colour_[0] = byte(c.r);
    colour_[1] = byte(c.g);
    colour_[2] = byte(c.b);
    colour_[3] = byte(c.a);
}

// Queues one rectangle with the current texture and colour, turned anticlockwise by angleDeg about
// pivot. The capture records the rectangle as it was before turning.
void Renderer::Quad(const UiRect& r, float u0, float v0, float u1, float v1, float angleDeg, Vec2 pivot) {
    if (capturing_) capture_.quads.push_back({r, quadTexture_ != 0});
    // Corners run anticlockwise from the bottom left; the uv table and the triangle indices below
    // rely on this order.
    Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    if (std::fabs(angleDeg) > 0.01f) {
        const float a = glm::radians(angleDeg), c = std::cos(a), s = std::sin(a);
        // With 90 degrees and the pivot at the origin, the corner (10, 0) goes to (0, 10).
        for (Vec2& p : corners) {
            const Vec2 d = p - pivot;
            p = pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        }
    }
    // The bottom corners take v1 because pictures are uploaded top row first: v 0 is the top of
    // the image while y grows upward on screen.
    const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    // Two triangles share the diagonal from corner 0 to 2. Each quad adds 6 vertices: 24 floats
    // and 24 colour bytes.
    for (int k : {0, 1, 2, 0, 2, 3}) {
        quadVerts_.insert(quadVerts_.end(), {corners[k].x, corners[k].y, uv[k][0], uv[k][1]});
        quadColours_.insert(quadColours_.end(), colour_, colour_ + 4);
    }
}

// Draws the gathered quads in one call and empties the arrays. While ready_ is false they are
// dropped undrawn, so the arrays cannot grow without end.
void Renderer::FlushQuads() {
    if (quadVerts_.empty()) return;
    if (ready_) {
        // Plain rectangles take the colour-only program (a texture's run samples its texture).
        const unsigned program = !quadTexture_ && plainScreenProgram_ ? plainScreenProgram_ : screenProgram_;
        GL.UseProgram(program);
        // The lower bound of 1 keeps a window of no size from giving the shader a zero.
        GL.Uniform2f(GL.GetUniformLocation(program, "uScreen"), static_cast<float>(std::max(width_, 1)),
                     static_cast<float>(std::max(height_, 1)));
        // The white texture stands in for none, so the texturing program can draw plain rectangles
        // when the colour-only one is not there.
        glBindTexture(GL_TEXTURE_2D, quadTexture_ ? quadTexture_ : WhiteTexture());
        GL.EnableVertexAttribArray(gl::kPosition);
        GL.EnableVertexAttribArray(gl::kTexCoord);
        GL.EnableVertexAttribArray(gl::kColour);
        // These pointers lead into the vectors themselves, so no buffer may be bound to
        // GL_ARRAY_BUFFER (GL would read them as offsets into it) and the vectors must not change
        // before glDrawArrays. Each vertex is x, y, u, v, hence the stride of four floats and the
        // texture coordinates starting two floats in.
        GL.VertexAttribPointer(gl::kPosition, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), quadVerts_.data());
        GL.VertexAttribPointer(gl::kTexCoord, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), quadVerts_.data() + 2);
        // GL_TRUE turns the bytes 0 to 255 into 0 to 1 for the shader.
        GL.VertexAttribPointer(gl::kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, quadColours_.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quadVerts_.size() / 4));
        GL.DisableVertexAttribArray(gl::kPosition);
        GL.DisableVertexAttribArray(gl::kTexCoord);
        GL.DisableVertexAttribArray(gl::kColour);
        GL.UseProgram(0);
    }
    quadVerts_.clear();
    quadColours_.clear();
}

// Uploads a picture at its first use and returns the cached texture afterwards; null means there
// is nothing to draw.
const Renderer::Texture* Renderer::PictureTexture(const std::string& assetName) {
    if (assetName.empty()) return nullptr;
    auto it = pictures_.find(assetName);
    if (it != pictures_.end()) return it->second.id ? &it->second : nullptr;
    Texture t;
    if (const Rgba* pic = assets_.Picture(assetName)) {
        UploadPicture(t, *pic, false);
        assets_.Forget(assetName);  // drawn from the texture from now on
    }
    // A picture that could not be had is stored too, with id 0, so it is not looked for again
    // every frame.
    auto& slot = pictures_[assetName] = t;
    return slot.id ? &slot : nullptr;
}

// column: where the lines of a wrapped text sit against each other, 0 left, 1 centred, 2 right, as the
// text's alignment places the whole block in its box.
const Renderer::TextEntry* Renderer::TextTexture(const std::string& text, int pixelSize, int wrapWidth, int column) {
    // The key holds all that shapes the texture, with a separator so that "1" at size 12 and "11"
    // at size 2 stay apart. Colour is not in it, as the text is rendered white and tinted when
    // drawn.
    std::string key = text;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '\x1f';
    key += std::to_string(wrapWidth);
    key += '\x1f';
    key += std::to_string(column);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        // Marks the text as in use, which keeps EndFrame from deleting it.
        it->second.lastUsed = frame_;
        return it->second.tex.id ? &it->second : nullptr;
    }
    TextEntry e;
    e.lastUsed = frame_;
    if (TTF_Font* font = Font(pixelSize)) {
        const SDL_Color white{255, 255, 255, 255};
        // Lines break between words only: a text that fits, or one word too long for its box (a
        // button's label), stays on one line and may run over the box's edges.
        int w = 0, h = 0;
        // The measure is of the text as a single line; a failed measure counts as not fitting.
        const bool fits = TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w <= wrapWidth;
        const bool oneWord = text.find(' ') == std::string::npos;
        // Width 0 tells SDL_ttf to break at newlines only. A 300 pixel text with spaces in a 200
        // pixel box wraps at 200, while a single word of that width gets 0.
        const Uint32 wrap = fits || oneWord ? 0 : static_cast<Uint32>(std::max(wrapWidth, 0));
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
        TTF_SetFontWrappedAlign(font, column == 1 ? TTF_WRAPPED_ALIGN_CENTER : column == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                                                            : TTF_WRAPPED_ALIGN_LEFT);
#endif
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap);
        if (s) {
            // RGBA32 means the bytes lie in the order r, g, b, a on every processor, which is what
            // GL_RGBA with unsigned bytes reads.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                glGenTextures(1, &e.tex.id);
                glBindTexture(GL_TEXTURE_2D, e.tex.id);
                // There are no mipmaps, and GL's default filter would need them. Clamping is also
                // what ES 2.0 asks for when a size is not a power of two.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                // ES 2.0 reads rows packed end to end: rows with padding are copied together first.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                const auto* src = static_cast<const uint8_t*>(rgba->pixels);
                std::vector<uint8_t> packed;
                // A row 10 pixels wide needs 40 bytes; if the surface spaces its rows further
                // apart, the gap would be read as pixels and slant the text.
                if (rgba->pitch != rgba->w * 4) {
                    packed.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
                    for (int y = 0; y < rgba->h; ++y)
                        std::copy_n(src + static_cast<size_t>(y) * rgba->pitch, static_cast<size_t>(rgba->w) * 4,
                                    packed.data() + static_cast<size_t>(y) * rgba->w * 4);
                    src = packed.data();
                }
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, src);
                e.tex.width = rgba->w;
                e.tex.height = rgba->h;
                SDL_FreeSurface(rgba);
                ++stats_.textUploads;
            }
        }
    }
    // A failed rendering is cached as well, with id 0, and is tried again only after EndFrame has
    // dropped the entry.
    auto& slot = texts_[key] = e;
    return slot.tex.id ? &slot : nullptr;
}

// Hovering goes a fifth of the way to white (0.5 becomes 0.6), pressing darkens to 0.35. Disabled
// turns to a dim grey: opaque white becomes 0.8 grey at alpha 0.55.
Color Renderer::ButtonColour(const Color& c, ButtonState state) {
    switch (state) {
        case ButtonState::Hovered: return {c.r + (1 - c.r) * 0.2f, c.g + (1 - c.g) * 0.2f, c.b + (1 - c.b) * 0.2f, c.a};
        case ButtonState::Pressed: return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
        case ButtonState::Disabled: {
            const float grey = (c.r + c.g + c.b) / 3 * 0.8f;
            return {grey, grey, grey, c.a * 0.55f};
        }
        case ButtonState::Normal: break;
    }
    return c;
}

// Climbs to the nearest active button at or above the object, so a label or icon inside a button
// changes together with it. Disabled is checked before hovering, and an object under no active
// button is Normal.
Renderer::ButtonState Renderer::StateOf(const engine::GameObject& object, const engine::Button* hovered, Vec2 screen) const {
    for (const engine::GameObject* g = &object; g; g = g->parent()) {
        const engine::Button* b = g->GetComponent<engine::Button>();
        if (!b || !b->isActiveAndEnabled()) continue;
        if (!b->interactable) return ButtonState::Disabled;
        if (b != hovered) return ButtonState::Normal;
        const bool inside = engine::LayoutRect(*g, screen).Contains(pointer_);
        return pointerDown_ && inside ? ButtonState::Pressed : ButtonState::Hovered;
    }
    return ButtonState::Normal;
}

// Renders the text and, if it is too big, shrinks the size by the overshoot and renders again. A
// word 200 pixels wide at size 40 in a box 98 wide is over by 2 (slack included), so size 20 is
// tried. After four tries or at size 6 it is taken as it is, even if still too big. Each size
// tried is cached, so later frames repeat the search without uploads.
const Renderer::TextEntry* Renderer::FittedText(const std::string& text, int pixelSize, const UiRect& box, int column) {
    const int wrap = static_cast<int>(std::max(box.width, 0.0f));
    const TextEntry* entry = TextTexture(text, pixelSize, wrap, column);
    for (int tries = 0; entry && tries < 4; ++tries) {
        const float tw = static_cast<float>(entry->tex.width), th = static_cast<float>(entry->tex.height);
        // A little slack: a glyph's side bearing may poke out of a box it visibly fits.
        const float over = std::max(tw / std::max(box.width + 2, 1.0f), th / std::max(box.height * 1.25f + 2, 1.0f));
        if (over <= 1 || pixelSize <= 6) break;
        pixelSize = std::max(6, static_cast<int>(static_cast<float>(pixelSize) / over));
        entry = TextTexture(text, pixelSize, wrap, column);
    }
    return entry;
}

// Draws the elements in list order, later ones over earlier ones; within an element the image
// comes first, then the outline, the model view and the text.
void Renderer::DrawUi(int width, int height) {
    Begin2D(width, height);
    const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    // Only the button a click would reach lights up under the mouse.
    const engine::Button* hovered = pointer_.x >= 0 ? engine::UiEvents::ButtonAt(pointer_, screen, hidden_) : nullptr;
    for (const engine::UiElement& e : engine::UiEvents::DrawList(screen, hidden_)) {
        ++stats_.elements;
        // An element without a RectTransform turns about its centre.
        Vec2 pivot = e.rect.center();
        float angle = 0;
        if (auto* rt = e.object->GetComponent<engine::RectTransform>()) {
            pivot = {e.rect.x + rt->pivot.x * e.rect.width, e.rect.y + rt->pivot.y * e.rect.height};
        }
        // The turn of the element's up direction as the screen shows it: a z rotation, including one
        // seen from behind (an element turned half round about y turns the other way).
        const Vec3 up = e.object->transform().up();
        // An up direction of (-1, 0) gives 90 degrees. When it points along the line of sight, x
        // and y are both near zero and say nothing of a turn, so the angle stays 0.
        if (std::fabs(up.x) + std::fabs(up.y) > 1e-6f) angle = glm::degrees(std::atan2(-up.x, up.y));
        const ButtonState state = StateOf(*e.object, hovered, screen);
        // Elements without a style use the defaults set here, as alphaCap and textScale are read
        // either way.
        ElementStyle style;
        const bool styled = styler_ && styler_(*e.object, style);
        if (e.image) {
            const engine::Image& img = *e.image;
            const UiRect part = img.FilledPart(e.rect);
            if (part.width > 0 && part.height > 0 && img.color.a > 0.001f) {
                const Texture* tex = PictureTexture(img.activeSprite().name);
                Color face = ButtonColour(img.color, state);
                // Only the colour is replaced: the alpha from ButtonColour stays, so a disabled
                // button still looks faded.
                if (styled && style.recolour) face = {style.colour.r, style.colour.g, style.colour.b, face.a};
                // The cap comes after the opacity: 0.8 at opacity 0.5 is 0.4, and a cap of 0.3
                // then wins.
                face.a = std::min(face.a * e.opacity, style.alphaCap);
                SetColour(face);
                // This branch fits the whole picture into the element's rectangle and does not use
                // the filled part.
                if (tex && img.preserveAspect && img.type == engine::Image::Type::Simple) {
                    DrawFitted(*tex, e.rect, img.letterbox, angle, pivot);
                } else if (tex) {
                    UseTexture(tex->id);
                    const float w = std::max(e.rect.width, 1e-3f), h = std::max(e.rect.height, 1e-3f);
                    // Cuts the texture to the filled part instead of squeezing it: the left
                    // quarter of the element shows u 0 to 0.25. v is turned over, so the lower
                    // half shows v 0.5 to 1.
                    const float u0 = (part.x - e.rect.x) / w, u1 = (part.x + part.width - e.rect.x) / w;
                    const float v1 = 1 - (part.y - e.rect.y) / h, v0 = 1 - (part.y + part.height - e.rect.y) / h;
                    Quad(part, u0, v0, u1, v1, angle, pivot);
                } else {
                    UseTexture(0);
                    Quad(part, 0, 0, 1, 1, angle, pivot);
                }
            }
        }
        if (styled && style.outline && e.image && e.image->color.a > 0.001f) {
            // A frame round the element in a colour of its own, so that its shape tells what it is.
            const UiRect b = e.rect;
            // A tenth of the shorter side, at least 2 pixels: 80 by 50 gets a frame of 5.
            const float t = std::max(2.0f, std::min(b.width, b.height) * 0.1f);
            SetColour({style.outlineColour.r, style.outlineColour.g, style.outlineColour.b, std::min(style.outlineColour.a, e.opacity)});
            UseTexture(0);
            // The bottom and top edges take in the corners and the side edges leave them out;
            // overlapping there would blend a translucent colour twice. All four turn about the
            // element's own pivot, so the frame stays closed.
            for (const UiRect& edge : {UiRect{b.x - t, b.y - t, b.width + 2 * t, t}, UiRect{b.x - t, b.y + b.height, b.width + 2 * t, t},
                                       UiRect{b.x - t, b.y, t, b.height}, UiRect{b.x + b.width, b.y, t, b.height}})
                Quad(edge, 0, 0, 1, 1, angle, pivot);
        }
        if (const auto* view = e.object->GetComponent<engine::ModelView>(); view && view->enabled()) {
            // Quads queued before the model must be on screen first, or they would be drawn over
            // it later.
            FlushQuads();
            DrawModelView(*view, e.rect);
        }
        if (e.text && !e.text->text.empty()) {
            const engine::Text& t = *e.text;
            Color c = Mul(t.color, t.materialColor);
            if (state == ButtonState::Disabled) c.a *= 0.55f;
            c.a = std::min(c.a * e.opacity, style.alphaCap);
            // Text is the last part of an element, so skipping on loses nothing else.
            if (c.a <= 0.001f) continue;
            const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * e.scale * style.textScale)));
            // The filter runs only on texts with a brace; others are drawn as they are.
            const bool named = textFilter_ && t.text.find('{') != std::string::npos;
            const int a = static_cast<int>(t.alignment);
            // The alignment counts along rows of three: 5 is row 1, column 2, the middle right.
            const int col = a % 3, row = a / 3;  // row 0 upper, 2 lower
            const TextEntry* entry = FittedText(named ? textFilter_(t.text) : t.text, px, e.rect, col);
            ++stats_.texts;
            if (!entry) continue;
            const float tw = static_cast<float>(entry->tex.width), th = static_cast<float>(entry->tex.height);
            float x = e.rect.x, y = e.rect.y;
            // A text wider than its box runs over evenly on both sides when centred, and to the
            // left when set right.
            if (col == 1) x += (e.rect.width - tw) * 0.5f;
            else if (col == 2) x += e.rect.width - tw;
            // y grows upward, so the upper row puts the text's top edge on the box's top edge.
            if (row == 0) y += e.rect.height - th;
            else if (row == 1) y += (e.rect.height - th) * 0.5f;
            SetColour(c);
            UseTexture(entry->tex.id);
            // Whole pixel positions and the texture's own size keep the glyphs sharp when the text
            // is not turned.
            Quad({std::round(x), std::round(y), tw, th}, 0, 0, 1, 1, angle, pivot);
            drawnTexts_.push_back({e.object, {std::round(x), std::round(y), tw, th}});
        }
    }
    // Comes last so that no element covers the highlight.
    DrawFocus(screen);
}

// Fits the picture into the rectangle without distortion and centres it. A 200 by 100 picture in a
// 300 by 300 box becomes 300 by 150, with 75 pixels left above and below.
void Renderer::DrawFitted(const Texture& tex, const UiRect& r, bool letterbox, float angle, Vec2 pivot) {
    const float aspect = static_cast<float>(tex.width) / static_cast<float>(std::max(tex.height, 1));
    float w = r.width, h = r.width / std::max(aspect, 1e-3f);
    // Filling the width made it too tall, so the height decides instead.
    if (h > r.height) h = r.height, w = r.height * aspect;
    const UiRect fit{r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    UseTexture(tex.id);
    Quad(fit, 0, 0, 1, 1, angle, pivot);
    if (!letterbox) return;
    // The bars either side (or above and below) in the same colour, untextured.
    UseTexture(0);
    // One side of the fitted picture always equals the box, so at most one of the two pairs of
    // bars is drawn.
    if (fit.x > r.x) {
        Quad({r.x, r.y, fit.x - r.x, r.height}, 0, 0, 1, 1, angle, pivot);
        Quad({fit.x + fit.width, r.y, r.x + r.width - fit.x - fit.width, r.height}, 0, 0, 1, 1, angle, pivot);
    }
    if (fit.y > r.y) {
        Quad({r.x, r.y, r.width, fit.y - r.y}, 0, 0, 1, 1, angle, pivot);
        Quad({r.x, fit.y + fit.height, r.width, r.y + r.height - fit.y - fit.height}, 0, 0, 1, 1, angle, pivot);
    }
}

// Draws nothing when there is no focus or the focused object is not active in the scene.
void Renderer::DrawFocus(Vec2 screen) {
    if (!focused_ || !focused_->activeInHierarchy()) return;
    // The controller's highlight: a bright frame around the button.
    const UiRect r = engine::LayoutRect(*focused_, screen);
    // The frame is 3 pixels thick up to a height of 720 and grows from there: 4.5 at 1080.
    const float t = std::max(3.0f, screen.y / 240.0f);
    const Color c{1.0f, 0.82f, 0.2f, 1};
    Rect({r.x - t, r.y - t, r.width + 2 * t, t}, c);
    Rect({r.x - t, r.y + r.height, r.width + 2 * t, t}, c);
    Rect({r.x - t, r.y, t, r.height}, c);
    Rect({r.x + r.width, r.y, t, r.height}, c);
}

// Queued like every quad, so it shows only after a flush. The angle is 0, which leaves the empty
// pivot unused.
void Renderer::Rect(const UiRect& r, const Color& c) {
    SetColour(c);
    UseTexture(0);
    Quad(r, 0, 0, 1, 1, 0, {});
}

// A picture that cannot be loaded leaves a plain rectangle in the tint colour.
void Renderer::Sprite(const std::string& assetName, const UiRect& r, const Color& c) {
    const Texture* tex = PictureTexture(assetName);
    if (!tex) {
        Rect(r, c);
        return;
    }
    SetColour(c);
    UseTexture(tex->id);
    Quad(r, 0, 0, 1, 1, 0, {});
}

// Places text as DrawUi does, with align counted 0 to 8 along rows from the upper left, but adds
// nothing to drawnTexts_ or the count of texts.
void Renderer::Label(const std::string& text, int pixelSize, const UiRect& r, const Color& c, int align) {
    if (text.empty()) return;
    const int col = align % 3, row = align / 3;
    const TextEntry* entry = FittedText(text, pixelSize, r, col);
    if (!entry) return;
    const float tw = static_cast<float>(entry->tex.width), th = static_cast<float>(entry->tex.height);
    float x = r.x, y = r.y;
    if (col == 1) x += (r.width - tw) * 0.5f;
    else if (col == 2) x += r.width - tw;
    if (row == 0) y += r.height - th;
    else if (row == 1) y += (r.height - th) * 0.5f;
    SetColour(c);
    UseTexture(entry->tex.id);
    Quad({std::round(x), std::round(y), tw, th}, 0, 0, 1, 1, 0, {});
}

// Returns the frame drawn so far, queued quads included. It must run before the buffers are
// swapped, as the back buffer's content is not defined after that.
Rgba Renderer::ReadPixels(int width, int height) {
    FlushQuads();
    Rgba out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> raw(out.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
#if !defined(__EMSCRIPTEN__)  // WebGL has no such call either
    if (!GL.es) glReadBuffer(GL_BACK);  // ES 2.0 reads the back buffer and has no such call
#endif
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL hands over the bottom row first and the result starts at the top: with three rows, row 0
    // is copied from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, out.pixels.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;  // the window is opaque
    return out;
}

// Call once at the end of each frame. The flush comes first because queued quads may still use a
// texture deleted below. Every 60th frame drops the texts unused for more than 120 frames: one
// last used at frame 10 survives the sweep at 120 and goes at 180. Pictures are not swept.
void Renderer::EndFrame() {
    FlushQuads();
    // Texts that change every frame (timers, counters) must not pile up textures.
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.tex.id) glDeleteTextures(1, &it->second.tex.id);
            // erase already gives the next entry, so the iterator moves on by itself only when
            // nothing was removed.
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
