#pragma once
// A named event: the system's own string, typed with what its publisher
// passes. Payload is the record the data pointer points to; Result the type
// of the place the out pointer points to (void: no answer). Converts to the
// plain name, so it goes wherever a name does (Subscribe, Publish, ...).

template <class Payload, class Result = void>
struct EventName {
  using PayloadType = Payload;
  using ResultType = Result;

  const char* name;

  constexpr operator const char*() const { return name; }
};
