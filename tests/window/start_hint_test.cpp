// The new player's pointer to the controls: on screen at the start, fading out, and gone for
// good once the controls sheet has been opened.
#include <gtest/gtest.h>

#include "platform/window/start_hint.h"

using tv::StartHint;

TEST(StartHint, ShowsAtTheStartFadesOutAndStaysAwayOnceTheSheetWasOpened) {
    struct Case {
        double age;
        bool dismissed;
        bool shown;
    };
    const Case cases[] = {{0, false, true}, {StartHint::kShownSeconds - 0.5, false, true},
                          {StartHint::kShownSeconds + 0.1, false, false}, {1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << (c.dismissed ? " dismissed" : ""));
        StartHint h;
        h.advance(c.age);
        if (c.dismissed) h.dismiss();
        EXPECT_EQ(h.visible(), c.shown);
        tv::UiDrawList list;
        h.paint(1280, 720, false, list);
        EXPECT_EQ(list.quads.empty(), !c.shown);
    }
    // Fading: the plate is fainter in the last seconds than at the start.
    StartHint early, late;
    late.advance(StartHint::kShownSeconds - 0.5);
    tv::UiDrawList a, b;
    early.paint(1280, 720, true, a);
    late.paint(1280, 720, true, b);
    ASSERT_FALSE(a.quads.empty());
    ASSERT_FALSE(b.quads.empty());
    EXPECT_LT(b.quads.front().color.a, a.quads.front().color.a);
}
