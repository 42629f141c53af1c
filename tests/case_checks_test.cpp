// The failure texts of the parse-case checks, to the byte.

#include "case_checks.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quorl;
using namespace quorl::checks;

// The text of the CaseFailure that `run` ends with, or nothing.
template <class Run>
std::optional<std::string> failure_of(Run run) {
  // Only CaseFailure is caught; any other exception passes through, and GoogleTest reports it as a
  // failure of the test.
  try {
    run();
  } catch (const CaseFailure& failure) {
    return failure.text;
  }
  // Passing is std::nullopt and not an empty string, so a check that fails with an empty text can
  // still be told from one that passes.
  return std::nullopt;
}

// from is present and reply_to absent, so the expected texts cover both the Some(...) and the None
// form.
const Commands send_record{
    Send{.target = "target", .from = "from", .reply_to = std::nullopt, .deferred = false}};
// all is false, so the same record can be refused by a predicate asking for all and accepted by
// its opposite.
const Commands live_stop{Live{live::Stop{.id = "myid", .all = false}}};

struct FailingCheck {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they use the
  // namespace-scope records or build their own values.
  void (*run)();
  const char* text;
};

const FailingCheck failing_checks[] = {
    {"wrong variant", [] { expect_variant<Ring>(send_record, "expected Ring, got "); },
     "expected Ring, got Send { target: \"target\", from: Some(\"from\"), reply_to: None, "
     "deferred: false }"},
    {"live expected, top-level found",
     [] { expect_live<live::Start>(send_record, "expected Live Start, got "); },
     "expected Live Start, got Send { target: \"target\", from: Some(\"from\"), reply_to: None, "
     "deferred: false }"},
    {"wrong live variant", [] { expect_live<live::Start>(live_stop, "expected Live Start, got "); },
     "expected Live Start, got Live { command: Stop { id: Some(\"myid\"), all: false } }"},
    {"live variant refused by its predicate",
     [] {
       // The type matches here, so the failure comes from the predicate alone: stop.all is false.
       // The text has the same form as for a wrong type.
       expect_live<live::Stop>(live_stop, "expected Live Stop, got ",
                               [](const live::Stop& stop) { return stop.all; });
     },
     "expected Live Stop, got Live { command: Stop { id: Some(\"myid\"), all: false } }"},
    {"unequal texts", [] { check_eq(std::string("a\"b"), "ab"); },
     "assertion `left == right` failed\n  left: \"a\\\"b\"\n right: \"ab\""},
    {"absent against present text", [] { check_eq(std::optional<std::string>(), some("from")); },
     "assertion `left == right` failed\n  left: None\n right: Some(\"from\")"},
    {"present empty text against absent",
     [] { check_eq(std::optional<std::string>(""), std::nullopt); },
     "assertion `left == right` failed\n  left: Some(\"\")\n right: None"},
    {"unequal numbers", [] { check_eq(std::optional<std::uint64_t>(600), some(60)); },
     "assertion `left == right` failed\n  left: Some(600)\n right: Some(60)"},
    {"unequal lists",
     [] {
       // The braced list has no type to deduce; it works because check_eq takes the right side as
       // the type of the left, here a vector of strings.
       check_eq(std::vector<std::string>{"extra", "work"}, {"extra", "work", "done"});
     },
     "assertion `left == right` failed\n  left: [\"extra\", \"work\"]\n right: [\"extra\", "
     "\"work\", \"done\"]"},
    {"false flag expected",
     [] {
       const bool deferred = true;
       // CHECK turns its argument into text, so the variable's name is part of the expected
       // message and renaming it changes the result.
       CHECK(!deferred);
     },
     "assertion failed: !deferred"},
    {"whole pattern",
     [] {
       const Commands command{Whoami{}};
       // The commas inside the braces split this into several macro arguments, which __VA_ARGS__
       // joins again. Turning it into text reduces the line break and indentation to one space,
       // which is why the expected text has a single space after `==`.
       CHECK(command ==
             Commands{List{.all = false, .offline = false, .here = false, .verbose = false}});
     },
     "assertion failed: command == Commands{List{.all = false, .offline = false, .here = false, "
     ".verbose = false}}"},
    {"flag with a text of its own",
     [] { check(false, "bare start must default pulse_psyche=false"); },
     "bare start must default pulse_psyche=false"},
};

TEST(CaseChecks, FailureTextsAreExact) {
  for (const FailingCheck& entry : failing_checks) {
    // Adds the entry's name to a failure report, since all entries share the one expectation
    // below.
    SCOPED_TRACE(entry.what);
    // A check that wrongly passes yields std::nullopt, which differs from every expected text, so
    // it is reported too.
    EXPECT_EQ(failure_of(entry.run), std::optional<std::string>(entry.text));
  }
}

TEST(CaseChecks, PassingChecksReturnTheRecordAndDoNotFail) {
  // The checks run inside failure_of, so one that wrongly fails shows up as its text compared with
  // std::nullopt. The EXPECT_EQ calls inside record their own failures without throwing
  // CaseFailure.
  EXPECT_EQ(failure_of([] {
              const Send& send = expect_variant<Send>(send_record, "");
              // Comparing addresses shows that the returned reference points into send_record
              // itself and not at a copy.
              EXPECT_EQ(&send, &std::get<Send>(send_record));
              const auto& stop = expect_live<live::Stop>(
                  live_stop, "", [](const live::Stop& s) { return !s.all; });
              EXPECT_EQ(&stop, &std::get<live::Stop>(std::get<Live>(live_stop).command));
              check_eq(send.from, some("from"));
              check_eq(send.reply_to, std::nullopt);
              check_eq(stop.id, "myid");
              CHECK(!stop.all);
            }),
            std::nullopt);
}

TEST(CaseChecks, RefusedParseFailsWithTheError) {
  // Element 0 stands for the program, so "foobar" is the word the parser has to refuse.
  const auto text = failure_of([] { parse_record({"quorl", "foobar"}); });
  // Stops the test when no failure came back, before text is dereferenced below.
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(text->starts_with("expected a successful parse, got an error: ")) << *text;
  // Requires something after the prefix, so the error's own text must not be empty, without fixing
  // its wording.
  EXPECT_GT(text->size(), std::string_view("expected a successful parse, got an error: ").size());
}

}  // namespace
