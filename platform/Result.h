#pragma once
// Errors as values.
//
// Every module returns a Result<T> instead of throwing across its edge: it
// holds either the value or an Error (the numeric code of the system with its
// text). Result<void> holds nothing on success.
#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace kavro::platform {

struct Error
{
    int code = 0;
    std::string text;
};

template <class T>
class [[nodiscard]] Result
{
public:
    Result(const T& value) : m_state(std::in_place_index<0>, value) {}
    Result(T&& value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}
    // Anything a T is made of ("text" for a Result<std::string>).
    template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&>
                                                && !std::is_same_v<std::decay_t<U>, Error>
                                                && !std::is_same_v<std::decay_t<U>, Result>
                                                && !std::is_same_v<std::decay_t<U>, T>>>
    Result(U&& value) : m_state(std::in_place_index<0>, std::forward<U>(value))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    const T& value() const&
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }

    // The error; an empty Error (code 0) when the result holds a value.
    const Error& error() const
    {
        static const Error none;
        return ok() ? none : std::get<1>(m_state);
    }

    T valueOr(T fallback) const { return ok() ? std::get<0>(m_state) : std::move(fallback); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    void value() const { assert(ok()); }
    const Error& error() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error;
};

// A successful Result<void>, for readability at return sites.
inline Result<void> success() { return {}; }

}  // namespace kavro::platform
