// Short flags written together, as vc reads them: help and the version
// among them, and a letter no argument has, named by itself.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "cmdline.hpp"
#include "vc.hpp"

namespace {

using cmdline::Error;
using cmdline::ErrorKind;
using Words = std::vector<std::string>;

TEST(VcClusters, HelpAndVersionClusterLikeAnyFlag) {
  struct Row {
    Words words;
    ErrorKind kind;
    std::string command;  // whose help or failure it is
    std::string word;     // the word a failure names
    std::string tip;
  };
  const Row rows[] = {
      {{"commit", "-ah"}, ErrorKind::HelpRequested, "vc commit", "", ""},
      {{"commit", "-vh"}, ErrorKind::HelpRequested, "vc commit", "", ""},
      {{"-vh"}, ErrorKind::HelpRequested, "vc", "", ""},
      {{"-hV"}, ErrorKind::HelpRequested, "vc", "", ""},
      {{"-vV"}, ErrorKind::VersionRequested, "vc", "", ""},
      {{"-Vh"}, ErrorKind::VersionRequested, "vc", "", ""},
      // The version is the root's alone.
      {{"commit", "-aV"}, ErrorKind::UnexpectedArgument, "vc commit", "-V", ""},
      // A letter no argument has, after one that is a flag: named alone.
      {{"commit", "-ax"}, ErrorKind::UnexpectedArgument, "vc commit", "-x", ""},
      {{"-qvx", "log"}, ErrorKind::UnexpectedArgument, "vc", "-x", ""},
      {{"init", "-x"},
       ErrorKind::UnexpectedArgument,
       "vc init",
       "-x",
       "to pass '-x' as a value, use '-- -x'"},
      {{"init", "--bare", "-qx"},
       ErrorKind::UnexpectedArgument,
       "vc init",
       "-x",
       "to pass '-x' as a value, use '-- -x'"},
      // A first letter no argument has names the whole word.
      {{"commit", "-xa"}, ErrorKind::UnexpectedArgument, "vc commit", "-xa", ""},
  };
  for (const Row& row : rows) {
    Words args{"vc"};
    args.insert(args.end(), row.words.begin(), row.words.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const auto parsed = cmdline::parse<vc::root>(args);
    ASSERT_TRUE(std::holds_alternative<Error>(parsed));
    const auto& error = std::get<Error>(parsed);
    EXPECT_EQ(error.kind, row.kind);
    EXPECT_EQ(error.path, row.command);
    if (row.kind == ErrorKind::UnexpectedArgument) {
      EXPECT_EQ(error.word, row.word);
      EXPECT_EQ(error.message, "unexpected argument '" + row.word + "' found");
      EXPECT_EQ(error.tip, row.tip);
    }
  }
}

}  // namespace
