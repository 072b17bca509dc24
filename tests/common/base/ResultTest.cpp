/*
 * Checks Result with the default error type and with a layer's own, and the TRY macros that leave
 * a function on the first error. Pipeline chains three steps through the macros and logs which
 * ones ran, while Counted reveals any extra copy or move. Refusal is move-only, so errors must be
 * moved all the way to the caller.
 */
#include "common/base/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelvaro {
namespace {

// An error kind of a layer's own, move-only so that any copy fails to compile.
struct Refusal {
  int status = 0;
  std::unique_ptr<std::string> reason;
};

Refusal Refuse(int status) {
  return {status, std::make_unique<std::string>("no")};
}

// Counts how often the value is copied or moved on its way through TRY.
struct Counted {
  // Constructors count, and the deleted assignments turn any attempt to assign the value into a
  // compile error.
  Counted() = default;
  Counted(const Counted&) { ++copies; }
  Counted(Counted&&) noexcept { ++moves; }
  Counted& operator=(const Counted&) = delete;
  Counted& operator=(Counted&&) = delete;
  static inline int copies = 0;
  static inline int moves = 0;
};

// Three steps that succeed unless their number is `failing`; `ran` records the steps taken.
struct Pipeline {
  int failing = 0;
  std::vector<int> ran;

  Result<int, Refusal> Parse() { return Step(1, 10); }
  Result<void, Refusal> Validate(int parsed) {
    ran.push_back(2);
    // Adding the parsed value shows in the status that the result of Parse arrived here: 400 + 10
    // = 410.
    if (failing == 2) return Refuse(400 + parsed);
    return {};
  }
  Result<int, Refusal> Store(int parsed) { return Step(3, parsed + 1); }

  Result<int, Refusal> Step(int number, int value) {
    // Recorded before the failure check, so a failing step still appears in ran.
    ran.push_back(number);
    if (failing == number) return Refuse(number);
    return value;
  }

  // Returns the error kind itself on a refusal, as a route returns its answer.
  Refusal Run() {
    ZELVARO_TRY(parsed, Parse());
    ZELVARO_TRY_VOID(Validate(parsed));
    ZELVARO_TRY(stored, Store(parsed));
    // With no failure, Parse gives 10, Store makes it 11 and the status is 211. The null reason
    // marks an answer that is not a refusal.
    return {200 + stored, nullptr};
  }
};

TEST(Result, defaults_to_error_messages) {
  static_assert(std::is_same_v<Result<int>, Result<int, Error>>);
  Result<int> failed = MakeError("disk full");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "disk full");
  Result<void> done;
  EXPECT_TRUE(done.ok());
}

TEST(Result, holds_a_move_only_value_or_error_of_the_layers_kind) {
  Result<std::unique_ptr<int>, Refusal> value = std::make_unique<int>(7);
  ASSERT_TRUE(value.ok());
  // value() on an rvalue lets the move-only pointer be moved out.
  EXPECT_EQ(*std::move(value).value(), 7);
  Result<std::unique_ptr<int>, Refusal> refused = Refuse(403);
  ASSERT_FALSE(refused);
  Refusal taken = std::move(refused).error();
  EXPECT_EQ(taken.status, 403);
  EXPECT_EQ(*taken.reason, "no");
  Result<void, Refusal> failed = Refuse(503);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(std::move(failed).error().status, 503);
}

TEST(Try, returns_the_first_refusal_and_skips_the_steps_after_it) {
  struct Case {
    int failing;
    int status;
    std::vector<int> ran;
  };
  for (const Case& c :
       {Case{0, 211, {1, 2, 3}}, Case{1, 1, {1}}, Case{2, 410, {1, 2}}, Case{3, 3, {1, 2, 3}}}) {
    Pipeline pipeline{c.failing, {}};
    Refusal answer = pipeline.Run();
    EXPECT_EQ(answer.status, c.status) << "failing step " << c.failing;
    EXPECT_EQ(pipeline.ran, c.ran) << "failing step " << c.failing;
    EXPECT_EQ(answer.reason != nullptr, c.failing != 0) << "failing step " << c.failing;
  }
}

TEST(Try, hands_over_the_value_without_copying_or_moving_it_again) {
  // The counters are static and outlive a test, so they start from zero here.
  Counted::copies = Counted::moves = 0;
  enum class Failure { Refused };
  auto run = []() -> Result<int, Failure> {
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    ZELVARO_TRY(counted, (Result<Counted, Failure>(Counted())));
    // The name is bound to the value inside the Result, so no second object is made.
    static_assert(std::is_lvalue_reference_v<decltype(counted)>);
    return Counted::moves;
  };
  Result<int, Failure> moves = run();
  ASSERT_TRUE(moves.ok());
  EXPECT_EQ(moves.value(), 1) << "only the move into the Result";
  EXPECT_EQ(Counted::copies, 0);
}

}  // namespace
}  // namespace zelvaro
