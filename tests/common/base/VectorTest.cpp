/*
 * Checks vector arithmetic on small inputs whose results can be worked out by hand. Results that
 * involve a root or a division are compared with float tolerance, while interpolation and 2D-to-3D
 * conversion use values that binary floats hold exactly and so are compared for equality.
 */
#include "common/base/Vector.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

TEST(Vector, normalized_is_a_unit_vector_or_zero_up_to_a_length_of_1e_5) {
  struct Case {
    Vector2 in, out;
  };
  // The cutoff applies to the length, not its square: 2e-5 is normalized, while (3e-6, -4e-6) has
  // length 5e-6 and becomes zero.
  for (Case c : {Case{{3, 4}, {0.6f, 0.8f}}, Case{{0, -2}, {0, -1}}, Case{{2e-5f, 0}, {1, 0}},
                 Case{{8e-6f, 0}, {}}, Case{{3e-6f, -4e-6f}, {}}, Case{{}, {}}}) {
    const Vector2 direction = c.in.normalized();
    EXPECT_FLOAT_EQ(direction.x, c.out.x) << c.in.x << ", " << c.in.y;
    EXPECT_FLOAT_EQ(direction.y, c.out.y) << c.in.x << ", " << c.in.y;
  }
}

TEST(Vector, lengths_and_distances_measure_every_component) {
  EXPECT_FLOAT_EQ((Vector2{-3, 4}).magnitude(), 5);
  EXPECT_FLOAT_EQ((Vector2{-3, 4}).sqrMagnitude(), 25);
  EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, -3}), 5);
  // The differences are 2, 3 and 6, so the sum of squares is 49.
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {3, 4, 7}), 7);
}

TEST(Vector, lerp_extrapolates_outside_zero_to_one) {
  EXPECT_EQ(Vector2::Lerp({1, 2}, {3, 6}, 0.5f), (Vector2{2, 4}));
  // The factor is not clamped: 1 + (3 - 1) * 2 = 5 and 2 + (6 - 2) * 2 = 10.
  EXPECT_EQ(Vector2::Lerp({1, 2}, {3, 6}, 2), (Vector2{5, 10}));
  EXPECT_EQ(Vector3::Lerp({0, 0, 1}, {2, 2, 3}, -1), (Vector3{-2, -2, -1}));
}

TEST(Vector, a_2d_point_is_the_3d_point_at_depth_0) {
  // Copy initialization compiles here only while the conversion from Vector2 is implicit.
  const Vector3 point = Vector2{1.5f, -2};
  EXPECT_EQ(point, (Vector3{1.5f, -2, 0}));
  EXPECT_EQ(point.xy(), (Vector2{1.5f, -2}));
}

}  // namespace
}  // namespace zelvaro
