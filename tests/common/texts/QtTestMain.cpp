// Window tests run inside one application object that lives for the whole run.
#include "common/texts/ui/FehlerAnwendung.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    kavro::texts::ui::FehlerAnwendung app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
