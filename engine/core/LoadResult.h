#pragma once
// What a load gives back instead of throwing through the frame loop: the
// value, or every error found (each naming file, object path and field).
// A reader that keeps a file's good entries and skips its bad ones gives a
// partial result: the value it could make, with what it left out.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

namespace wf {

// What a load that applies a file in place (settings read into the running
// engine) hands back: nothing but whether it applied, and what it skipped.
struct Applied {};

template <class T> class LoadResult {
public:
    static LoadResult Success(T value) {
        LoadResult r;
        r._value = std::move(value);
        r._ok = true;
        return r;
    }
    static LoadResult Failure(std::vector<std::string> errors) {
        WF_ASSERT(!errors.empty(), "a failed load says why");
        LoadResult r;
        r._errors = std::move(errors);
        return r;
    }
    static LoadResult Failure(std::string error) { return Failure(std::vector<std::string>{std::move(error)}); }
    static LoadResult Partial(T value, std::vector<std::string> problems) {
        LoadResult r = Success(std::move(value));
        r._errors = std::move(problems);
        return r;
    }

    explicit operator bool() const { return _ok; }
    bool Ok() const { return _ok; }
    // Succeeded with nothing left out.
    bool Complete() const { return _ok && _errors.empty(); }
    const T& Value() const {
        WF_ASSERT(_ok, "Value() of a failed load");
        return _value;
    }
    T& Value() {
        WF_ASSERT(_ok, "Value() of a failed load");
        return _value;
    }
    // The value, or `fallback` when nothing could be read.
    T ValueOr(T fallback) const { return _ok ? _value : std::move(fallback); }
    // Why the load failed; for a partial result, what it left out.
    const std::vector<std::string>& Errors() const { return _errors; }
    // The errors, one a line.
    std::string ErrorText() const {
        std::string out;
        for (const std::string& e : _errors) {
            if (!out.empty()) out += '\n';
            out += e;
        }
        return out;
    }

private:
    LoadResult() = default;
    T _value{};
    std::vector<std::string> _errors;
    bool _ok = false;
};

} // namespace wf
