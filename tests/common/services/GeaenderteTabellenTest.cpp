/*
 * Checks the list of changed table names, which is shared by the whole process together with its
 * freeze flag. The test therefore sets the flag itself at the start and empties the list at the
 * end.
 */
#include "common/GeaenderteTabellen.h"

#include <gtest/gtest.h>

using namespace kavro::common;

TEST(GeaenderteTabellen, MarksOncePerNameAndHonoursTheFreeze)
{
    XMLGeaendertGesperrt = false;
    XMLGeaendertSetzen("Daten");
    XMLGeaendertSetzen("Block");
    XMLGeaendertSetzen("Daten");
    // The second "Daten" adds nothing, and the names keep the order of their first marking.
    EXPECT_EQ(XMLGeaendertListe(), (std::vector<std::string>{"Daten", "Block"}));
    EXPECT_TRUE(XMLGeaendert("Block"));
    EXPECT_FALSE(XMLGeaendert("block"));
    EXPECT_FALSE(XMLGeaendert(""));

    XMLGeaendertGesperrt = true;
    XMLGeaendertSetzen("Blockzeit");
    XMLGeaendertEntfernen("Daten");
    // The freeze stops removing as well as adding.
    EXPECT_EQ(XMLGeaendertListe(), (std::vector<std::string>{"Daten", "Block"}));

    XMLGeaendertGesperrt = false;
    XMLGeaendertEntfernen("Daten");
    XMLGeaendertEntfernen("Block");
    EXPECT_TRUE(XMLGeaendertListe().empty());
}
