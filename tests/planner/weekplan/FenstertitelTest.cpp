/*
 * Checks the main window's caption as built by VerbindenTitel from a read-only mark and by
 * SprachTitel from a TitelLage. Both take the text lookup as a function, so the caption follows
 * the global language offset, which has to be set before each group of checks.
 */
#include "planner/weekplan/Fenstertitel.h"

#include "common/texts/Sprache.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

namespace {
std::string text(int nr)
{
    return kavro::texts::GetTextSprache(nr);
}
}  // namespace

TEST(Fenstertitel, CaptionRules)
{
    kavro::texts::SprachOffsetSetzen(kavro::texts::kOffsetDeutsch);
    EXPECT_EQ(VerbindenTitel(false, text), "Kavro - Sendeplan");
    EXPECT_EQ(VerbindenTitel(true, text), "Kavro - Sendeplan [Schreibgeschützt]");
    // With the third mark set, the bracketed marks appear and the number is left out. With it
    // clear, a number replaces them: {true, true, false, 12} gives just "[zu 12]".
    const struct
    {
        TitelLage lage;
        const char* titel;
    } faelle[] = {
        {{false, false, true, std::nullopt}, "Kavro - Sendeplan"},
        {{true, false, true, std::nullopt}, "Kavro - Sendeplan [Wiederhergestellt]"},
        {{true, true, true, 12}, "Kavro - Sendeplan [Wiederhergestellt] [Schreibgeschützt]"},
        {{true, true, false, 12}, "Kavro - Sendeplan [zu 12]"},
        {{false, true, false, std::nullopt}, "Kavro - Sendeplan [Schreibgeschützt]"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(SprachTitel(f.lage, text), f.titel);
    kavro::texts::SprachOffsetSetzen(kavro::texts::kOffsetEnglisch);
    EXPECT_EQ(SprachTitel({false, false, false, 7}, text), "Kavro - Scheduler [to 7]");
    EXPECT_EQ(VerbindenTitel(true, text), "Kavro - Scheduler [Read-only]");
    // The offset is global, so German is restored for tests that run later in the same process.
    kavro::texts::SprachOffsetSetzen(kavro::texts::kOffsetDeutsch);
}
