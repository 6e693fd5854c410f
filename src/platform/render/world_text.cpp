/*
 * Draws labels as textured quads placed in the world. For each active label that faces the camera,
 * draw finds the current text, gets its bitmap from the shared text cache, fits it into the
 * label's box and transforms the corners on the CPU. Textures are kept by bitmap id and uploaded
 * again when the version differs. init must succeed first, with the GL context current, and draw
 * returns the GL state it switches for depth writes, blending and the vertex array to fixed
 * values, not to what the caller had.
 */
#include "platform/render/world_text.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>

#include "platform/render/gl_shader.h"
#include "platform/render/render_view.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "platform/ui/text_cache.h"

namespace tv {

namespace {

// Positions arrive in world space already, so the camera's matrix is the only transform.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Only the bitmap's alpha is read and the colour comes from uColor, so recolouring a label needs
// no new texture. Nearly clear fragments are dropped.
const char* const kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uGlyphs;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float a = texture(uGlyphs, vUv).a * uColor.a;
    if (a <= 0.01) discard;
    fragColor = vec4(uColor.rgb, a);
}
)";

// Keeps the glyphs just off the board they are written on.
constexpr float kLift = 0.01f;
// Bit that keeps these labels apart from the interface's in the shared label cache.
constexpr uint64_t kKeyWorldText = 1ull << 61;

struct Vertex {
    Vec3 pos;
    Vec2 uv;
};

}  // namespace

// A set source wins even when its text is empty; the later choices are not tried then. The result
// refers to the string inside the chosen component, so it must not outlive that component.
const std::string& WorldText::shownText() const {
    if (source) return source->text;
    if (const Text* own = gameObject().getComponent<Text>()) return own->text;
    return text;
}

Vec2 WorldText::fittedSize(float pictureAspect) const {
    if (pictureAspect <= 0) return Vec2(0);
    // Width is the limit when the text at full height would be too wide. In a 2 x 0.5 box, aspect
    // 8 would need 4 across, so it becomes 2 x 0.25; aspect 2 fits at 1 x 0.5.
    if (pictureAspect * height > width) return Vec2(width, width / pictureAspect);
    return Vec2(height * pictureAspect, height);
}

void WorldText::describe(ComponentSchema<WorldText>& s) {
    // A limit applies to the field named just before it, so each one must stay directly behind its
    // field.
    s.field("source", &WorldText::source)
        .field("text", &WorldText::text)
        .field("width", &WorldText::width).above(0)
        .field("height", &WorldText::height).above(0)
        .field("pixelSize", &WorldText::pixelSize).range(8, 256)
        .field("bold", &WorldText::bold)
        .field("color", &WorldText::color);
}

TV_REGISTER_COMPONENT(WorldText)

struct WorldTextRenderer::Gpu {
    struct Texture {
        GLuint id = 0;
        uint64_t version = 0;
    };
    GlShader shader;
    GLuint vao = 0, vbo = 0;
    std::unordered_map<uint64_t, Texture> textures;

    // Runs when the owning renderer goes or init replaces it, and needs the GL context current.
    ~Gpu() {
        for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }

    GLuint textureFor(const Bitmap& b) {
        Texture& t = textures[b.id];
        if (t.id && t.version == b.version) return t.id;
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, b.rgba.data());
        // The upload replaces only the base level, so the smaller levels must be rebuilt after
        // every one or distant text would show old glyphs.
        glGenerateMipmap(GL_TEXTURE_2D);
        // Mipmaps keep a plate read from down the street from shimmering.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.version = b.version;
        return t.id;
    }
};

// Defined here because unique_ptr needs the complete Gpu type to destroy it, and the header only
// declares it.
WorldTextRenderer::WorldTextRenderer() = default;
WorldTextRenderer::~WorldTextRenderer() = default;

bool WorldTextRenderer::init(std::string* error) {
    gpu_ = std::make_unique<Gpu>();
    if (!gpu_->shader.build(kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &gpu_->vao);
    glGenBuffers(1, &gpu_->vbo);
    glBindVertexArray(gpu_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    return true;
}

int WorldTextRenderer::draw(const std::vector<WorldText*>& texts, const RenderView& view) {
    if (!gpu_) return 0;
    int calls = 0;
    bool begun = false;
    for (const WorldText* t : texts) {
        if (!t->isActiveAndEnabled() || t->shownText().empty()) continue;
        const GameObject& o = t->gameObject();
        // Only its front is written on.
        if (glm::dot(view.position - o.position(), o.forward()) <= 0) continue;
        const Bitmap& b = TextCache::instance().get(o.id() | kKeyWorldText, t->shownText(), t->pixelSize, t->bold);
        // Guards the division below against a zero height.
        if (b.width <= 0 || b.height <= 0) continue;
        const Vec2 size = t->fittedSize(static_cast<float>(b.width) / static_cast<float>(b.height));
        // Seen from the front (+Z), the reader's right is the object's -X (the world is left-handed).
        const Mat4 m = o.localToWorld();
        // Takes corners in -0.5..0.5 and mirrors x. For a size of 2 x 0.25, at(0.5, 0.5) is local
        // (-1, 0.125, 0.01) before the object's transform.
        auto at = [&](float x, float y) { return Vec3(m * Vec4(-x * size.x, y * size.y, kLift, 1)); };
        // Rows are stored bottom to top, so v = 0 is the bottom of the text.
        const Vertex quad[6] = {{at(-0.5f, -0.5f), {0, 0}}, {at(0.5f, -0.5f), {1, 0}}, {at(0.5f, 0.5f), {1, 1}},
                                {at(-0.5f, -0.5f), {0, 0}}, {at(0.5f, 0.5f), {1, 1}},  {at(-0.5f, 0.5f), {0, 1}}};
        // State is set at the first label that is really drawn, so a view without any leaves GL
        // untouched.
        if (!begun) {
            begun = true;
            gpu_->shader.use();
            gpu_->shader.set("uViewProj", view.viewProj);
            gpu_->shader.set("uGlyphs", 0);
            glBindVertexArray(gpu_->vao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_DEPTH_TEST);
            // Nearer objects still hide the text, but its quad writes no depth, so its clear parts
            // cannot hide what is drawn later.
            glDepthMask(GL_FALSE);
            // Winding depends on the mirrored x and the object's scale; the facing test above
            // already drops labels seen from behind.
            glDisable(GL_CULL_FACE);
            glActiveTexture(GL_TEXTURE0);
        }
        glBindTexture(GL_TEXTURE_2D, gpu_->textureFor(b));
        gpu_->shader.set("uColor", Vec4(t->color.r, t->color.g, t->color.b, t->color.a));
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++calls;
    }
    if (begun) {
        // Depth writes must come back on, since clearing the depth buffer also obeys this mask.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
    return calls;
}

}  // namespace tv
