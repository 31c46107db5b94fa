#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Entities.h"
#include "TokenWalk.h"

namespace {

// The entity table as a document writes each entry, in table order.
const std::string_view ExpectedTable[] = {
    // 0 to 7, common entities
    "&amp;",
    "&lt;",
    "&gt;",
    "&quot;",
    "&trade;",
    "&nbsp;",
    "&copy;",
    "&reg;",
    // 8 to 38, capital letters of Latin-1 and the sharp s
    "&Agrave;",
    "&Aacute;",
    "&Acirc;",
    "&Atilde;",
    "&Auml;",
    "&Aring;",
    "&AElig;",
    "&Ccedil;",
    "&Egrave;",
    "&Eacute;",
    "&Ecirc;",
    "&Euml;",
    "&Igrave;",
    "&Iacute;",
    "&Icirc;",
    "&Iuml;",
    "&ETH;",
    "&Ntilde;",
    "&Ograve;",
    "&Oacute;",
    "&Ocirc;",
    "&Otilde;",
    "&Ouml;",
    "&Oslash;",
    "&Ugrave;",
    "&Uacute;",
    "&Ucirc;",
    "&Uuml;",
    "&Yacute;",
    "&THORN;",
    "&szlig;",
    // 39 to 69, small letters of Latin-1
    "&agrave;",
    "&aacute;",
    "&acirc;",
    "&atilde;",
    "&auml;",
    "&aring;",
    "&aelig;",
    "&ccedil;",
    "&egrave;",
    "&eacute;",
    "&ecirc;",
    "&euml;",
    "&igrave;",
    "&iacute;",
    "&icirc;",
    "&iuml;",
    "&eth;",
    "&ntilde;",
    "&ograve;",
    "&oacute;",
    "&ocirc;",
    "&otilde;",
    "&ouml;",
    "&oslash;",
    "&ugrave;",
    "&uacute;",
    "&ucirc;",
    "&uuml;",
    "&yacute;",
    "&thorn;",
    "&yuml;",
    // 70 to 99, signs
    "&iexcl;",
    "&cent;",
    "&pound;",
    "&curren;",
    "&yen;",
    "&brvbar;",
    "&sect;",
    "&uml;",
    "&ordf;",
    "&laquo;",
    "&shy;",
    "&macr;",
    "&deg;",
    "&plusmn;",
    "&sup2;",
    "&sup3;",
    "&acute;",
    "&micro;",
    "&middot;",
    "&cedil;",
    "&sup1;",
    "&ordm;",
    "&raquo;",
    "&frac14;",
    "&frac12;",
    "&frac34;",
    "&iquest;",
    "&times;",
    "&divide;",
    "&euro;",
    // 100 to 150, numeric forms and one name
    "&#9;",
    "&#127;",
    "&#128;",
    "&#129;",
    "&#130;",
    "&#131;",
    "&#132;",
    "&ldots;",
    "&#134;",
    "&#135;",
    "&#136;",
    "&#137;",
    "&#138;",
    "&#139;",
    "&#140;",
    "&#141;",
    "&#142;",
    "&#143;",
    "&#144;",
    "&#152;",
    "&#153;",
    "&#154;",
    "&#155;",
    "&#156;",
    "&#157;",
    "&#158;",
    "&#159;",
    "&#161;",
    "&#162;",
    "&#163;",
    "&#164;",
    "&#165;",
    "&#166;",
    "&#167;",
    "&#168;",
    "&#170;",
    "&#175;",
    "&#176;",
    "&#177;",
    "&#178;",
    "&#180;",
    "&#181;",
    "&#183;",
    "&#184;",
    "&#185;",
    "&#186;",
    "&#188;",
    "&#189;",
    "&#190;",
    "&#191;",
    "&#215;",
};

// The capital letters' block comes first, so a small twin is found as its
// capital, 31 entries earlier; "&yuml;" has no capital twin.
int ExpectedIndexOf(int entry) {
    const bool smallTwin = entry >= 39 && entry <= 68;
    return smallTwin ? entry - 31 : entry;
}

TEST(EntityTable, HoldsTheEntriesInOrder) {
    ASSERT_EQ(std::size(ExpectedTable), 151u);
    for (int i = 0; i < EntityCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EntityTable[i], ExpectedTable[i]);
    }
}

TEST(FindEntity, FindsEveryEntryFollowedByAnything) {
    for (int i = 0; i < EntityCount; ++i) {
        const std::string entry(ExpectedTable[i]);
        SCOPED_TRACE(entry);
        for (const char* tail : {"", "b", ";", "&amp;"}) {
            const TExactLine line(entry + tail);
            EXPECT_EQ(FindEntity(line.Text()), ExpectedIndexOf(i));
        }
    }
}

TEST(FindEntity, EveryEntryIsOneEntityTokenOfItsLength) {
    THTMLHighlighter highlighter(nullptr);
    for (std::string_view entry : ExpectedTable) {
        SCOPED_TRACE(entry);
        const std::string line = "x" + std::string(entry) + "y";
        const std::vector<TToken> expected = {
            {TextToken, "x"}, {EntityToken, std::string(entry)}, {TextToken, "y"}};
        EXPECT_EQ(LexLine(highlighter, TextRange, line).Tokens, expected);
    }
}

struct EntityCase {
    const char* text;
    int index;
};

const EntityCase EntityCases[] = {
    {"&AMP;", 0},          {"&Amp;", 0},           {"&NBSP;", 5},        {"&eth;", 24},
    {"&ldots;", 107},      {"&divide;", 98},       {"&#9;", 100},        {"&#127;", 101},
    {"&#215;", 150},       {"&amp", NoEntity},     {"&foo;", NoEntity},  {"&#90;", NoEntity},
    {"&#133;", NoEntity},  {"&#160;", NoEntity},   {"&#xA0;", NoEntity}, {"&hellip;", NoEntity},
    {"&", NoEntity},       {"&am", NoEntity},      {"& amp;", NoEntity}, {"&amp\x1B", NoEntity},
    {"&#9\x1B", NoEntity}, {"&\xC1mp;", NoEntity}, {"&#X9;", NoEntity},
};

TEST(FindEntity, CaseFoldingAndNearMisses) {
    for (const EntityCase& c : EntityCases) {
        SCOPED_TRACE(c.text);
        const TExactLine line(c.text);
        EXPECT_EQ(FindEntity(line.Text()), c.index);
    }
}

}  // namespace
