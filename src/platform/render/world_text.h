#pragma once
// Text standing in the world (a name plate on a house): a label's glyphs drawn on a quad in the
// object's local X/Y plane, readable from the object's forward (+Z) side. The text comes from a
// label the game writes, so the world shows what the game says.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Text;
struct RenderView;

class WorldText : public Component {
public:
    /// The label whose text is shown; without one, the label on this object, else `text`.
    Ref<Text> source;
    std::string text;
    float width = 2;      ///< Metres the text may take across. [Limit: > 0]
    float height = 0.5f;  ///< Metres it may take up. [Limit: > 0]
    int pixelSize = 64;   ///< Glyph size of the texture. [Limit: 8..256]
    bool bold = true;
    Color color{1, 1, 1, 1};

    /// What is drawn now.
    const std::string& shownText() const;
    /// Local-space size of the drawn text for a picture of that aspect (width / height): as
    /// large as fits in width x height, never stretched.
    Vec2 fittedSize(float pictureAspect) const;

    static void describe(ComponentSchema<WorldText>& s);
};

/// Draws every active world text of a camera's view; window mode only.
class WorldTextRenderer {
public:
    WorldTextRenderer();
    ~WorldTextRenderer();
    bool init(std::string* error);
    /// Draws into the bound framebuffer with its depth; returns the number of draw calls.
    int draw(const std::vector<WorldText*>& texts, const RenderView& view);

private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
};

}  // namespace tv
