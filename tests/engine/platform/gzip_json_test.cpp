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

TEST(JsonUtil, AbsentOrWrongTypesReadAsZero) {
  // Each text sets members to absent or wrongly typed values; all must read as zero.
  const std::vector<std::string> texts = {
      R"({})",
      R"({"U":"5","A":null,"N":1.5e300,"S":"2.5","I":1,"B":{"Y":"not a list"}})",
      R"({"U":3000000000,"A":[1],"N":{},"S":true,"I":"true","B":[null, 5]})",
      R"({"u":5,"a":3})",  // names are case-sensitive
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    auto r = json::Decode<answers::Rule>(t);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->U, 0);
    EXPECT_EQ(r->A, 0);
    EXPECT_EQ(r->N, 0);
    EXPECT_EQ(r->S, 0.0f);
    EXPECT_FALSE(r->I);
    for (const auto& b : r->B) EXPECT_TRUE(b.Y.empty() && b.C.empty());
  }
  // A number with a fraction read as an integer keeps its whole part.
  EXPECT_EQ(json::Decode<answers::Rule>(R"({"U":7.9})")->U, 7);
  // A record that is not an object reads as a zeroed record.
  auto a = json::Decode<answers::Answer>(R"({"R":"text","Q":[1,"x"]})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->R.U, 0);
  ASSERT_EQ(a->Q.size(), 2u);
  EXPECT_EQ(a->Q[0].U, 0);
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
