/*
 * Turns a list of interface quads into as few draw calls as their order allows. Each quad becomes
 * six vertices in one shared array, and that array is sent to the GPU whenever the texture changes
 * and once more at the end. init must succeed before draw, and all of it, the destructor included,
 * needs the GL context current. The frame counter advanced by draw stamps each bitmap texture as
 * it is used, and collectUnused judges age by that stamp.
 */
#include "platform/render/ui_renderer.h"

#include <cstddef>

#include "platform/render/shaders.h"

namespace tv {

UiRenderer::~UiRenderer() {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::init(std::string* error) {
    if (!shader_.build(shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the buffer bound at the time of each glVertexAttribPointer call, so
    // both must be bound before the attributes are described.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto attr = [](GLuint i, GLint n, size_t off) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(off));
    };
    attr(0, 2, offsetof(Vertex, pos));
    attr(1, 2, offsetof(Vertex, uv));
    attr(2, 4, offsetof(Vertex, color));
    attr(3, 2, offsetof(Vertex, local));
    attr(4, 3, offsetof(Vertex, shape));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and a texture without them would be
    // incomplete, so the filter is set even for one pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

GLuint UiRenderer::textureFor(const Bitmap& b) {
    Tex& t = textures_[b.id];
    t.lastUsed = frame_;
    if (t.id && t.version == b.version) return t.id;
    // A changed bitmap keeps its texture name and only gets new storage, so its size may change
    // too.
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, b.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = b.version;
    return t.id;
}

// Relies on draw having bound the vertex array and buffer. An empty batch costs nothing and is not
// counted.
void UiRenderer::flush(GLuint texture, int& calls) {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
    ++calls;
}

int UiRenderer::draw(const UiDrawList& list, int width, int height, const std::function<GLuint(uint64_t)>& cameraTexture) {
    ++frame_;
    if (list.quads.empty()) return 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.use();
    glUniform2f(shader_.location("uScreen"), static_cast<float>(width), static_cast<float>(height));
    shader_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    int calls = 0;
    GLuint current = white_;
    for (const UiQuad& q : list.quads) {
        GLuint tex = white_;
        if (q.bitmap && q.bitmap->width > 0) tex = textureFor(*q.bitmap);
        else if (q.cameraObject && cameraTexture) {
            tex = cameraTexture(q.cameraObject);
            if (!tex) tex = white_;
        }
        // Consecutive quads with one texture go in one call (panels and icons mostly share).
        if (tex != current) {
            // Pending quads belong to the previous texture, so they go out before the switch. This
            // also keeps the list's order, which blending depends on: white, white, A, white takes
            // three calls.
            flush(current, calls);
            current = tex;
        }
        const Vec4 c(q.color.r, q.color.g, q.color.b, q.color.a);
        const Vec2 half = q.size * 0.5f;
        const Vec3 shape(half.x, half.y, q.cornerRadius);
        const Vec2 uv[4] = {{q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMin.x, q.uvMax.y}};
        // Offsets from the quad's centre, interpolated across it: a 100 x 40 quad runs from (-50,
        // -20) to (50, 20).
        const Vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({q.corners[i], uv[i], c, local[i], shape});
    }
    flush(current, calls);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return calls;
}

void UiRenderer::collectUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Age is counted in calls to draw, empty lists included: a bitmap last used at 10 survives
        // at 130 and goes at 131.
        if (frame_ - it->second.lastUsed > 120) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tv
