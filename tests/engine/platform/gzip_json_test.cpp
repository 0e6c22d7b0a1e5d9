#include <gtest/gtest.h>

#include <random>

#include "engine/platform/gzip.h"
#include "engine/platform/json_util.h"

namespace eng {
namespace {

std::string AsString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(Gzip, RoundTrips) {
  std::mt19937 rng(7);
  std::string noise(300000, '\0');
  for (auto& c : noise) c = static_cast<char>(rng());
  for (const std::string& text : {std::string(), std::string("{\"G\":{\"P\":\"x\"}}"), std::string(1 << 20, 'a'), noise}) {
    auto packed = Gzip::Deflate(text);
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(packed[0], 0x1f);
    EXPECT_EQ(packed[1], 0x8b);
    auto back = Gzip::Inflate(std::span<const uint8_t>(packed));
    ASSERT_TRUE(back);
    EXPECT_EQ(AsString(*back), text);
  }
  // Members in a row are one stream.
  auto a = Gzip::Deflate(std::string_view("first,"));
  auto b = Gzip::Deflate(std::string_view("second"));
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(AsString(*Gzip::Inflate(std::span<const uint8_t>(a))), "first,second");
}

TEST(Gzip, RefusesWhatIsNotACompleteStream) {
  auto good = Gzip::Deflate(std::string(5000, 'z') + "tail");
  auto cut = [&](size_t n) { return std::string(good.begin(), good.begin() + n); };
  std::string withGarbage = cut(good.size()) + "garbage after the end";
  std::string flipped = cut(good.size());
  flipped[flipped.size() / 2] ^= 0x55;
  std::string badCrc = cut(good.size());
  badCrc[badCrc.size() - 6] ^= 1;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"plain text", "{\"not\":\"compressed\"}"},
      {"header only", cut(10)},
      {"truncated", cut(good.size() - 5)},
      {"trailing garbage", withGarbage},
      {"flipped bits", flipped},
      {"wrong checksum", badCrc},
      {"zlib, not gzip", std::string("\x78\x9c\x4b\x04\x00\x00\x62\x00\x62\x00\x00\x00\x00\x00\x00\x00\x00\x00", 18)},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(Gzip::Inflate(bytes)) << what;
}

TEST(Gzip, OutputIsBounded) {
  auto bomb = Gzip::Deflate(std::string(8 << 20, '\0'));
  EXPECT_LT(bomb.size(), 64u * 1024);
  EXPECT_FALSE(Gzip::Inflate(std::span<const uint8_t>(bomb), 1 << 20));
  auto ok = Gzip::Inflate(std::span<const uint8_t>(bomb), 8 << 20);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), 8u << 20);
}

}  // namespace
}  // namespace eng

// Records as the SDK declares them: in their own namespace, beside the macro.
namespace answers {
struct Block {
  std::string Y, C;
};
EJSON_FIELDS(Block, Y, C)
struct Rule {
  int U = 0;
  int A = 0;
  int64_t N = 0;
  float S = 0;
  bool I = false;
  std::vector<Block> B;
};
EJSON_FIELDS(Rule, U, A, N, S, I, B)
struct Answer {
  std::string E;
  Rule R;
  std::vector<Rule> Q;
  std::vector<int> L;
  std::map<std::string, int> M;
  nlohmann::json raw;
};
EJSON_FIELDS(Answer, E, R, Q, L, M, raw)
}  // namespace answers

namespace eng {
namespace {

TEST(JsonUtil, ReadsByMemberName) {
  std::string err;
  auto a = json::Decode<answers::Answer>(
      R"({"E":"","R":{"U":4,"A":3,"N":1700000000123,"S":2.5,"I":true,"B":[{"Y":"ad","C":"/c"}]},
          "Q":[{"U":1},{"U":2,"A":9}],"L":[1,2,3],"M":{"x":1},"raw":{"any":[1]},"unknown":{"deep":[1,2]}})",
      &err);
  ASSERT_TRUE(a) << err;
  EXPECT_EQ(a->R.U, 4);
  EXPECT_EQ(a->R.N, 1700000000123);
  EXPECT_EQ(a->R.S, 2.5f);
  EXPECT_TRUE(a->R.I);
  ASSERT_EQ(a->R.B.size(), 1u);
  EXPECT_EQ(a->R.B[0].Y, "ad");
  ASSERT_EQ(a->Q.size(), 2u);
  EXPECT_EQ(a->Q[1].A, 9);
  EXPECT_EQ(a->L, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a->M.at("x"), 1);
  EXPECT_EQ(a->raw["any"][0], 1);
}

TEST(JsonUtil, AbsentOrNullMembersReadAsZero) {
  for (const std::string t : {R"({})", R"({"U":null,"A":null,"N":null,"S":null,"I":null,"B":null})", R"({"u":5,"a":3})"}) {
    SCOPED_TRACE(t);  // names are case-sensitive: the last one has none of the members
    auto r = json::Decode<answers::Rule>(t);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->U, 0);
    EXPECT_EQ(r->A, 0);
    EXPECT_EQ(r->N, 0);
    EXPECT_EQ(r->S, 0.0f);
    EXPECT_FALSE(r->I);
    EXPECT_TRUE(r->B.empty());
  }
  // A number with a fraction read as an integer keeps its whole part.
  EXPECT_EQ(json::Decode<answers::Rule>(R"({"U":7.9})")->U, 7);
  // The largest values that fit are read exactly.
  EXPECT_EQ(json::Decode<answers::Rule>(R"({"N":9223372036854775807})")->N, INT64_MAX);
  EXPECT_EQ(json::Decode<answers::Rule>(R"({"N":-9223372036854775808})")->N, INT64_MIN);
}

TEST(JsonUtil, WrongTypedOrOutOfRangeMembersFailTheDecoding) {
  // member, text: each text has exactly one bad member, which the error names.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"U", R"({"U":"5"})"},
      {"U", R"({"U":3000000000})"},
      {"N", R"({"N":9223372036854775808})"},        // 2^63: one past the largest
      {"N", R"({"N":9.3e18})"},                     // the same as a double
      {"N", R"({"N":9223372036854775807.0})"},      // rounds to 2^63 as a double
      {"N", R"({"N":1.5e300})"},
      {"S", R"({"S":1e300})"},                      // beyond a float
      {"S", R"({"S":"2.5"})"},
      {"I", R"({"I":1})"},
      {"B", R"({"B":{"Y":"not a list"}})"},
      {"Y", R"({"B":[{"Y":5}]})"},                  // deep inside a list
      {"B", R"({"B":[null, 5]})"},
  };
  for (const auto& [member, text] : cases) {
    SCOPED_TRACE(text);
    std::string err;
    EXPECT_FALSE(json::Decode<answers::Rule>(text, &err));
    EXPECT_NE(err.find("\"" + member + "\""), std::string::npos) << err;
  }
  EXPECT_FALSE(json::Decode<answers::Answer>(R"({"R":"text"})"));
  // Nothing of a failed decoding leaks into the next one on the same thread.
  EXPECT_TRUE(json::Decode<answers::Rule>(R"({"U":1})"));
}

TEST(JsonUtil, FailsOnlyForTextThatIsNotAnObject) {
  std::string deep(100000, '[');
  const std::vector<std::string> bad = {"", "   ", "{", "{\"E\":}", "[1,2]", "\"text\"", "42", "{\"E\":\"\xff\"}", deep};
  for (const auto& t : bad) {
    std::string err;
    EXPECT_FALSE(json::Decode<answers::Answer>(t, &err)) << t.substr(0, 20);
    EXPECT_FALSE(err.empty());
  }
  EXPECT_FALSE(json::Parse(deep));
  EXPECT_TRUE(json::Parse(std::string(150, '[') + std::string(150, ']')));
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(json::Parse("\"" + std::string(1000, '[') + "\""));
}

// A settings file with a syntax error may hold a token: the error gives the place and the
// kind of mistake, never the text around it.
TEST(JsonUtil, SyntaxErrorsNeverQuoteTheText) {
  const std::vector<std::string> texts = {
      "{\"zelk\": {\"m_zelkAdsToken\": \"tok-SECRET-9\" \"m_x\": 1}}",
      "{\"zelk\":\n {\"m_zelkAdsToken\": tok-SECRET-9}}",
      "{\"m_zelkAdsToken\": \"tok-SECRET-9",
      "{\"m_zelkAdsToken\": \"tok-SECRET-9\xff\"}",
      "tok-SECRET-9",
  };
  for (const auto& t : texts) {
    std::string err;
    EXPECT_FALSE(json::Parse(t, &err));
    EXPECT_EQ(err.find("SECRET"), std::string::npos) << err;
    EXPECT_EQ(err.rfind("JSON syntax error at line ", 0), 0u) << err;
  }
  std::string err;
  json::Parse("{\n\n  \"a\": x}", &err);
  EXPECT_EQ(err.rfind("JSON syntax error at line 3, column 8", 0), 0u) << err;
}

TEST(JsonUtil, WritesMembersInDeclarationOrder) {
  answers::Rule r;
  r.U = 1;
  r.A = 2;
  r.N = -3;
  r.S = 0.5f;
  r.B = {{"y\"q", "c"}};
  EXPECT_EQ(json::Encode(r), R"({"U":1,"A":2,"N":-3,"S":0.5,"I":false,"B":[{"Y":"y\"q","C":"c"}]})");
  auto back = json::Decode<answers::Rule>(json::Encode(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->B[0].Y, "y\"q");
  // Bytes that are not UTF-8 never make writing throw.
  answers::Block b{"\xff\xfe", "ok"};
  EXPECT_NO_THROW(json::Encode(b));
}

}  // namespace
}  // namespace eng
