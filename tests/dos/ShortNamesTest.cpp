/*
 * Checks how host file names become DOS 8.3 names and how masks match them. The table tests first
 * pin down single conversions: a name is accepted in upper case, refused, or turned into an alias
 * of prefix, tilde, hash characters and extension. Later tests give whole listings to the
 * assigning functions, which let real names keep their spelling and move colliding aliases on to
 * another form. The last tests compare padded mask matching with shortcuts that work from the host
 * name's extension alone. Expected aliases come from AliasOf itself, so only their shape is fixed
 * here, not their hash characters.
 */
#include "platform/dos/ShortNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace lanrover::dos {
namespace {

TEST(ShortNamesTest, DosNameOfAcceptsWhatDosAcceptsAndRefusesTheRest) {
  struct Case {
    std::string component;
    std::string expected;  // empty: refused
  };
  // Limits are eight characters before the dot and three after, so 12345678.123 passes while
  // 123456789 and A.1234 fail. One trailing dot is dropped, two are refused. The long row of
  // punctuation fails on its length, since seven of the same characters pass in the next row.
  const Case cases[] = {
      {"readme.txt", "README.TXT"},
      {"WORK.", "WORK"},
      {"A", "A"},
      {"12345678.123", "12345678.123"},
      {"~$#%&'()-@^_`{}!.X", ""},
      {"~$#%&'(", "~$#%&'("},
      {"123456789", ""},
      {"A.1234", ""},
      {"A.B.C", ""},
      {".", ""},
      {"..", ""},
      {".EXT", ""},
      {"A.", "A"},
      {"A..", ""},
      {"MY FILE", ""},
      {"A+B", ""},
      {"A*", ""},
      {"A?", ""},
      {"\xC3\xA9T\xC3\xA9", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosNameOf(c.component).value_or(""), c.expected) << c.component;
  }
}

TEST(ShortNamesTest, AliasesHaveTheDocumentedShape) {
  struct Case {
    std::string host;
    std::string prefix;
    std::string suffix;
  };
  // The prefix takes up to four characters and the suffix up to three from after the last dot. A
  // leading dot is skipped and starts no extension. Refused characters become underscores byte by
  // byte: a two-byte UTF-8 letter gives two, hence __T_ from five bytes.
  const Case cases[] = {
      {"longfilename.txt", "LONG~", ".TXT"},
      {"my file+1.html", "MY_F~", ".HTM"},
      {".bashrc", "BASH~", ""},
      {"archive.tar.gz", "ARCH~", ".GZ"},
      {"a", "A~", ""},
      {"\xC3\xA9t\xC3\xA9.doc", "__T_~", ".DOC"},
      {"x.y z", "X~", ".Y_Z"},
  };
  for (const Case& c : cases) {
    const std::string alias = AliasOf(c.host);
    EXPECT_EQ(alias.substr(0, c.prefix.size()), c.prefix) << c.host << " -> " << alias;
    // Three hash characters follow the tilde: LONG~ is 5, plus 3, plus 4 for .TXT, makes 12, the
    // longest 8.3 name. A short base is not padded, so "a" gives only 5.
    EXPECT_EQ(alias.size(), c.prefix.size() + 3 + c.suffix.size()) << alias;
    EXPECT_EQ(alias.substr(alias.size() - c.suffix.size()), c.suffix) << alias;
    EXPECT_EQ(DosNameOf(alias).value_or(""), alias) << "an alias must be a valid DOS name";
  }
  EXPECT_EQ(AliasOf("longfilename.txt"), AliasOf("longfilename.txt"));
  // The second argument is the try number, which must change the result or a collision could never
  // be resolved.
  EXPECT_NE(AliasOf("longfilename.txt", 0), AliasOf("longfilename.txt", 1));
}

TEST(ShortNamesTest, PlainNamesKeepTheirSpellingAndInAClashByCaseTheCapitalsKeepIt) {
  struct Case {
    std::vector<std::string> hosts;
    std::vector<std::string> keeping;  // the host names that keep their upper-cased spelling
  };
  // In a clash the all-capitals name wins, then the all-lower-case one; two mixed spellings both
  // get aliases. Without a clash a mixed spelling such as Readme.txt keeps its name.
  const Case cases[] = {
      {{"Readme.txt", "data", "x.SET"}, {"Readme.txt", "data", "x.SET"}},
      {{"notes.txt", "NOTES.TXT"}, {"NOTES.TXT"}},
      {{"notes.txt", "Notes.txt"}, {"notes.txt"}},
      {{"Notes.txt", "nOTES.txt"}, {}},
      {{"NOTES.TXT", "Notes.txt", "notes.txt"}, {"NOTES.TXT"}},
      {{"2024", "x.y"}, {"2024", "x.y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.hosts));
    const auto names = AssignShortNames(c.hosts);
    ASSERT_EQ(names.size(), c.hosts.size());
    std::vector<std::string> dosNames;
    std::set<std::string> unique;
    for (const auto& n : names) {
      dosNames.push_back(n.dosName);
      unique.insert(n.dosName);
      const bool keeps =
          std::find(c.keeping.begin(), c.keeping.end(), n.hostName) != c.keeping.end();
      if (keeps) {
        // The dereference needs each name listed in keeping to be a valid DOS name.
        EXPECT_EQ(n.dosName, *DosNameOf(n.hostName)) << n.hostName;
      } else {
        EXPECT_EQ(n.dosName, AliasOf(n.hostName)) << n.hostName;
      }
    }
    // Results are ordered by DOS name, not by input, which is why entries are recognised by
    // hostName above.
    EXPECT_TRUE(std::is_sorted(dosNames.begin(), dosNames.end()));
    EXPECT_EQ(unique.size(), names.size());
  }
}

TEST(ShortNamesTest, AnAliasThatMeetsARealNameIsHashedAgain) {
  const std::string alias = AliasOf("longfilename.txt");
  // The alias is itself a valid DOS name, so as a host file it keeps that name and the long name
  // has to move to try 1.
  const auto names = AssignShortNames({"longfilename.txt", alias});
  ASSERT_EQ(names.size(), 2u);
  for (const auto& n : names) {
    if (n.hostName == alias) {
      EXPECT_EQ(n.dosName, alias);
    } else {
      EXPECT_EQ(n.dosName, AliasOf("longfilename.txt", 1));
    }
  }
}

TEST(ShortNamesTest, CollidingAliasesAreUniqueAndIndependentOfListingOrder) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 3000; ++i) hosts.push_back("longfile" + std::to_string(i) + ".txt");
  std::set<std::string> plainAliases;
  for (const auto& h : hosts) plainAliases.insert(AliasOf(h));
  // Without a raw collision the uniqueness check below would pass without exercising any retry.
  ASSERT_LT(plainAliases.size(), hosts.size()) << "the case needs at least one raw collision";

  const auto forward = AssignShortNames(hosts);
  std::reverse(hosts.begin(), hosts.end());
  const auto backward = AssignShortNames(hosts);
  ASSERT_EQ(forward.size(), backward.size());
  std::set<std::string> unique;
  for (std::size_t i = 0; i < forward.size(); ++i) {
    EXPECT_EQ(forward[i].dosName, backward[i].dosName);
    EXPECT_EQ(forward[i].hostName, backward[i].hostName);
    unique.insert(forward[i].dosName);
  }
  EXPECT_EQ(unique.size(), forward.size());
}

// A taken short alias is not tried again with another hash of the same width: the next try is
// the wide form, so a directory whose names share their first letters costs one try a name.
TEST(ShortNamesTest, ATakenShortAliasGoesStraightToTheWideForm) {
  const std::string alias = AliasOf("longfilename.txt");
  const std::string wide = AliasOf("longfilename.txt", 1);
  EXPECT_EQ(wide.front(), '~');
  EXPECT_EQ(wide.size(), std::string("~1234567.TXT").size());
  EXPECT_EQ(DosNameOf(wide).value_or(""), wide);
  // Unlike AssignShortNames, this returns names at their input positions, so the result can be
  // compared as a plain list.
  const auto names = DosNamesInHostOrder({alias, "longfilename.txt"});
  EXPECT_EQ(names, (std::vector<std::string>{alias, wide}));
}

TEST(ShortNamesTest, AFullAliasSpaceStillGivesEveryEntryAName) {
  std::vector<std::string> hosts;
  // All these names share SAME~ and .DAT. Three letters or digits form 36 * 36 * 36 = 46656
  // endings, fewer than 47000 names.
  for (int i = 0; i < 47000; ++i) hosts.push_back("samebase" + std::to_string(i) + ".dat");
  const auto names = AssignShortNames(hosts);
  std::set<std::string> unique;
  for (const auto& n : names) {
    EXPECT_TRUE(DosNameOf(n.dosName).has_value()) << n.dosName;
    unique.insert(n.dosName);
  }
  EXPECT_EQ(unique.size(), hosts.size());
}

TEST(ShortNamesTest, MasksMatchOnThePaddedName) {
  struct Case {
    std::string mask;
    std::string name;
    bool matches;
  };
  // A star fills the rest of its field with question marks, so W*D.SET ignores the D and matches
  // WXYZ.SET. A question mark also matches padding, which lets *.SE? match WORD.SE. A mask without
  // a dot leaves the extension blank, so * refuses WORD.SET.
  const Case cases[] = {
      {"*.SET", "WORD.SET", true},
      {"*.set", "WORD.SET", true},
      {"*.SET", "WORD.SE", false},
      {"*.SET", "WORD", false},
      {"*", "WORD", true},
      {"*", "WORD.SET", false},
      {"*.*", "WORD", true},
      {"*.*", "WORD.SET", true},
      {"?.SET", "A.SET", true},
      {"?.SET", "AB.SET", false},
      {"W*D.SET", "WXYZ.SET", true},
      {"WORD", "WORD", true},
      {"WORD.", "WORD", true},
      {"WORD.SET", "WORD.SET", true},
      {"W?RD.S?T", "WORD.SET", true},
      {"????????.???", "A.B", true},
      {"LONGERTHANEIGHT.SET", "LONGERTH.SET", true},
      {"*.SE?", "WORD.SE", true},
  };
  for (const Case& c : cases) {
    const auto mask = PaddedMask(c.mask);
    ASSERT_TRUE(mask.has_value()) << c.mask;
    EXPECT_EQ(MatchesMask(PaddedName(c.name), *mask), c.matches) << c.mask << " vs " << c.name;
  }
  for (const std::string refused : {"", ".", "..", "A B", "A+B", "A.B.C"}) {
    EXPECT_FALSE(PaddedMask(refused).has_value()) << refused;
  }
  // Eight columns for the base and three for the extension, without the dot: FOO, five spaces,
  // TXT.
  EXPECT_EQ(PaddedName("FOO.TXT"), "FOO     TXT");
  EXPECT_EQ(PaddedName("FOO"), "FOO        ");
}

// A search on the extension alone matches what the name's DOS name ends in, plain or alias.
TEST(ShortNamesTest, TheExtensionIsThatOfTheDosNameTheEntryGets) {
  const std::vector<std::string> hostNames = {
      "app00001.set", "APP.SET",        "work.",     "README",
      ".profile",     "archive.tar.gz", "a b.set",   "long name here.settings",
      "x.s+t",        "Mixed.Set",      "dots..set", "n.e-w",
  };
  for (const ShortName& name : AssignShortNames(hostNames)) {
    const std::size_t dot = name.dosName.find('.');
    const std::string ext = dot == std::string::npos ? "" : name.dosName.substr(dot + 1);
    // DosExtensionOf sees only the host name, so it must agree whether the entry kept its spelling
    // or got an alias: x.s+t gives S_T either way.
    EXPECT_EQ(DosExtensionOf(name.hostName), ext) << name.hostName << " as " << name.dosName;
  }
}

// The match on the extension alone agrees with the mask matched against that extension padded.
TEST(ShortNamesTest, AnExtensionMatchesAsItsPaddedFormDoes) {
  const std::vector<std::string> hostNames = {
      "app00001.set", "APP.SET", "work.", "README",    ".profile", "archive.tar.gz",
      "a b.set",      "x.s+t",   "se",    "dots..set", "n.e-w",    "long name.settings",
  };
  // Each mask is already three columns wide; the blank one matches names without an extension,
  // such as README.
  const std::vector<std::string> masks = {"SET", "???", "S??", "SE ", "   ", "?E?", "GZ ", "S_T"};
  for (const std::string& hostName : hostNames) {
    std::string padded = DosExtensionOf(hostName);
    // Padding gives both sides of MatchesMask the same width, here three columns instead of the
    // full eleven.
    padded.resize(3, ' ');
    for (const std::string& mask : masks) {
      EXPECT_EQ(DosExtensionMatches(hostName, mask), MatchesMask(padded, mask))
          << hostName << " against " << mask;
    }
  }
}

}  // namespace
}  // namespace lanrover::dos
