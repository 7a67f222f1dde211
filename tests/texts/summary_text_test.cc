// The overview as text for programs: JSON strings of any bytes, and the JSON object.
#include "texts/summary_text.h"

#include <gtest/gtest.h>

#include <string>

#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

// The store and the solve result end with this call, so the overview returned has to stand on its
// own data.
std::shared_ptr<const AnswerOverview> Overview(const std::string& left, const std::string& right) {
  TreeStore store;
  return AnswerOverview::Compute(*SolveEquation(left, right, store));
}

TEST(JsonString, KeepsValidUtf8AndEscapesEverythingElse) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  const Case cases[] = {
      {"A", "\"A\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\t\n\x01", "\"\\u0009\\u000a\\u0001\""},
      {"\xC3\xA9", "\"\xC3\xA9\""},                              // é
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},              // an emoji
      {"\xE9", "\"\\udce9\""},                                   // a Latin-1 byte
      {"\xC0\xAF", "\"\\udcc0\\udcaf\""},                        // overlong
      {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},             // an encoded surrogate
      {"\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},  // above U+10FFFF
      {"\xE2\x82", "\"\\udce2\\udc82\""},                        // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json);
}

TEST(WriteJson, DefaultEquation) {
  const auto overview = Overview("a+b*c", "b+a*c");
  std::string json;
  // The pieces are joined before the comparison, so the test does not depend on where the writer
  // cuts its output.
  WriteJson(*overview, [&json](std::string_view piece) {
    json.append(piece);
    return true;
  });
  // With C true both sides are A+B; with C false they are A and B, which differ in two rows. That
  // leaves 6 of 8.
  EXPECT_EQ(json,
            "{\"names\":[\"A\",\"B\",\"C\"],\"count\":\"6\",\"verdict\":\"The sides agree for 6 "
            "of 8 assignments\",\"agree\":\"not(A)*not(B)+A*B+C\",\"agree_product_of_sums\":"
            "\"(A+not(B)+C)*(not(A)+B+C)\",\"differ\":\"not(A)*B*not(C)+A*not(B)*not(C)\","
            "\"form\":\"minimal\"}\n");
}

}  // namespace
}  // namespace boolequ
