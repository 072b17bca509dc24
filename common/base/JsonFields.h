#pragma once

// ZELVARO_JSON_FIELDS(a, b, c) declares a record's members once, for the mapper of
// JsonRecord.h, when each JSON key is the member's own name. Members are visited in the order
// listed; list them in declaration order. Up to 256 members.
#define ZELVARO_JSON_FIELDS(...)                                       \
  template <typename ZelvaroSelf, typename ZelvaroVisit>               \
  static void Fields(ZelvaroSelf& self, ZelvaroVisit& visit) {         \
    ZELVARO_JSON_FOR_EACH(ZELVARO_JSON_VISIT_MEMBER, __VA_ARGS__)      \
  }

#define ZELVARO_JSON_VISIT_MEMBER(member) visit(#member, self.member);

// Applies macro to every argument: each expansion level rescans four times the one below, so the
// step macro is re-expanded up to 4^4 times.
#define ZELVARO_JSON_FOR_EACH(macro, ...) \
  __VA_OPT__(ZELVARO_JSON_EXPAND4(ZELVARO_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ZELVARO_JSON_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(ZELVARO_JSON_FOR_EACH_AGAIN ZELVARO_JSON_PARENS(macro, __VA_ARGS__))
#define ZELVARO_JSON_FOR_EACH_AGAIN() ZELVARO_JSON_FOR_EACH_STEP
#define ZELVARO_JSON_PARENS ()
#define ZELVARO_JSON_EXPAND4(...) \
  ZELVARO_JSON_EXPAND3(ZELVARO_JSON_EXPAND3(ZELVARO_JSON_EXPAND3(ZELVARO_JSON_EXPAND3(__VA_ARGS__))))
#define ZELVARO_JSON_EXPAND3(...) \
  ZELVARO_JSON_EXPAND2(ZELVARO_JSON_EXPAND2(ZELVARO_JSON_EXPAND2(ZELVARO_JSON_EXPAND2(__VA_ARGS__))))
#define ZELVARO_JSON_EXPAND2(...) \
  ZELVARO_JSON_EXPAND1(ZELVARO_JSON_EXPAND1(ZELVARO_JSON_EXPAND1(ZELVARO_JSON_EXPAND1(__VA_ARGS__))))
#define ZELVARO_JSON_EXPAND1(...) __VA_ARGS__
