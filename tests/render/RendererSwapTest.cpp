// A lost graphics context comes back empty: the render system takes a new back-end, and
// the old one must be gone before the new one makes its objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "render/NullRenderer.h"
#include "render/RenderSystem.h"

namespace {
// Writes what happens to it into a shared list, so the order of two back-ends shows.
class RecordingRenderer : public NullRenderer {
public:
    RecordingRenderer(std::string name, std::vector<std::string>& events, bool starts = true)
        : _name(std::move(name)), _events(events), _starts(starts) {}
    ~RecordingRenderer() override { _events.push_back(_name + " gone"); }
    bool Initialize(const FontAtlas& atlas) override {
        _events.push_back(_name + " starts");
        return _starts && NullRenderer::Initialize(atlas);
    }
    void Draw(const FrameList& frame) override {
        _events.push_back(_name + " draws");
        NullRenderer::Draw(frame);
    }

private:
    std::string _name;
    std::vector<std::string>& _events;
    bool _starts;
};
} // namespace

TEST(RendererSwap, TheOldBackEndGoesBeforeTheNewOneStartsAndTheNewOneDraws) {
    std::vector<std::string> events;
    World world;
    RenderSystem& render = world.AddSystem(RenderSystem::Create(std::make_unique<RecordingRenderer>("old", events)));
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(render.ReplaceRenderer(std::make_unique<RecordingRenderer>("new", events)));
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"old starts", "old draws", "old gone", "new starts", "new draws"}));
}

TEST(RendererSwap, ABackEndThatDoesNotStartLeavesTheGameRunningUndrawnWithOneLine) {
    std::vector<std::string> events;
    World world;
    RenderSystem& render = world.AddSystem(RenderSystem::Create(std::make_unique<RecordingRenderer>("old", events)));
    LogCapture log;
    EXPECT_FALSE(render.ReplaceRenderer(std::make_unique<RecordingRenderer>("new", events, false)));
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"old starts", "old gone", "new starts", "new gone"}));
}
