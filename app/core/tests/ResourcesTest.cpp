/*
 * Checks lookup of resources embedded in the program, where name and type ignore case, and that
 * the embedded reference text lists the language table's keys in table order.
 */
#include "Resources.h"
#include "Language.h"

#include <gtest/gtest.h>

#include <string>

using namespace pixmora;

TEST(Resources, FoundByNameAndTypeWithoutRegardToCase) {
    auto lower = FindResource("qrx_lang1", "TXT");
    auto exact = FindResource("QRX_LANG1", "txt");
    ASSERT_TRUE(lower && exact);
    // The same data pointer shows both spellings found one and the same entry.
    EXPECT_EQ(lower->data(), exact->data());
    EXPECT_FALSE(FindResource("QRX_LANG1", "png"));
    EXPECT_FALSE(FindResource("QRX_NOPE", "txt"));
}

TEST(Resources, ReferenceTableFollowsTheLanguageTable) {
    auto res = FindResource("QRX_LANG1", "txt");
    ASSERT_TRUE(res);
    std::string text(res->begin(), res->end());
    size_t pos = 0;
    for (const lang::Entry& e : lang::Table()) {
        // Each key, followed by a space, is searched from the previous match onwards, so the keys
        // must appear in table order; the count of 321 pins the table's size.
        size_t at = text.find(std::string(e.key) + " ", pos);
        ASSERT_NE(at, std::string::npos) << e.key;
        pos = at;
    }
    EXPECT_NE(text.find("STR_Pattern_Collage", pos), std::string::npos);
    EXPECT_EQ(lang::Table().size(), 321u);
}
