#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/data/Record.h"

class Template;
class LoadContext;

// A wrong value in a data file. The loader adds the file, object and component
// to the message before it reaches the log.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names of an enum's values as designers write them in files ("Money", "Running").
// Specialise EnumNames<E> with a static `names` array in value order; enums without
// names are read as integers.
template <class E> struct EnumNames { static constexpr bool defined = false; };

// How a designer field of type T is read from JSON. Specialisations below cover the
// engine's value types; a plain struct with `static void Describe(FieldList<S>&)` is
// read as an object with those fields.
template <class T, class Enable = void> struct FieldReader;

template <class S> class FieldList;

namespace FieldDetail {
template <class T>
concept Described = requires(FieldList<T>& list) {
    T::Describe(list);
};
[[noreturn]] void Fail(const std::string& message);
std::string TypeName(const nlohmann::json& value);
float Number(const nlohmann::json& value);
} // namespace FieldDetail

// References to scene objects and components inside the same file, by object id.
// Resolved after every object of the file exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    [[nodiscard]] virtual GameObject* ObjectById(const std::string& id) = 0;                   // null when unknown
    [[nodiscard]] virtual std::shared_ptr<Template> LoadTemplate(const std::string& path) = 0; // throws DataError
    [[nodiscard]] virtual std::shared_ptr<Record> LoadRecord(const std::string& path) = 0;     // throws DataError
};

template <> struct FieldReader<bool> {
    static void Read(const nlohmann::json& j, LoadContext&, bool& out) {
        if (!j.is_boolean()) FieldDetail::Fail("expected true or false, found " + FieldDetail::TypeName(j));
        out = j.get<bool>();
    }
};

template <class T> struct FieldReader<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, LoadContext&, T& out) {
        if (!j.is_number()) FieldDetail::Fail("expected a number, found " + FieldDetail::TypeName(j));
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) FieldDetail::Fail("expected a whole number, found " + j.dump());
            // nlohmann's get<T> wraps a value too big for T, so a save key or a price could turn negative.
            const bool fits = j.is_number_unsigned()
                                  ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                                  : std::in_range<T>(j.get<std::int64_t>());
            if (!fits)
                FieldDetail::Fail("the whole number " + j.dump() + " is out of range (" +
                                  std::to_string(std::numeric_limits<T>::min()) + ".." +
                                  std::to_string(std::numeric_limits<T>::max()) + ")");
            out = j.get<T>();
        } else {
            out = j.get<T>();
            if (!std::isfinite(out)) FieldDetail::Fail("the number " + j.dump() + " is too large");
        }
    }
};

template <> struct FieldReader<std::string> {
    static void Read(const nlohmann::json& j, LoadContext&, std::string& out) {
        if (!j.is_string()) FieldDetail::Fail("expected a string, found " + FieldDetail::TypeName(j));
        out = j.get<std::string>();
    }
};

template <> struct FieldReader<Vector2> { static void Read(const nlohmann::json& j, LoadContext&, Vector2& out); };
template <> struct FieldReader<Vector3> { static void Read(const nlohmann::json& j, LoadContext&, Vector3& out); };
// A rotation is written as Euler degrees [x, y, z] or as a quaternion {x, y, z, w}.
template <> struct FieldReader<Quaternion> {
    static void Read(const nlohmann::json& j, LoadContext&, Quaternion& out);
};

template <class E> struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& j, LoadContext&, E& out) {
        if constexpr (EnumNames<E>::defined) {
            if (j.is_string()) {
                const auto& names = EnumNames<E>::names;
                for (size_t i = 0; i < std::size(names); ++i)
                    if (j.get<std::string>() == names[i]) {
                        out = static_cast<E>(i);
                        return;
                    }
                FieldDetail::Fail("unknown value \"" + j.get<std::string>() + "\"");
            }
        }
        if (!j.is_number_integer()) FieldDetail::Fail("expected an enum value, found " + j.dump());
        out = static_cast<E>(j.get<int>());
    }
};

// "objectId" names an object of the same file.
template <> struct FieldReader<GameObject*> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, GameObject*& out);
};
template <> struct FieldReader<Transform*> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, Transform*& out);
};

namespace FieldDetail {
GameObject* ReferencedObject(const nlohmann::json& j, LoadContext& ctx);
}

// A component reference: "objectId" takes the first component of the field's type on
// that object; {"object": "objectId"} is the same.
template <class C> struct FieldReader<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, C*& out) {
        GameObject* object = FieldDetail::ReferencedObject(j, ctx);
        if (!object) {
            out = nullptr;
            return;
        }
        out = object->GetComponent<C>();
        if (!out) FieldDetail::Fail("object '" + object->Name() + "' has no component of the field's type");
    }
};

template <> struct FieldReader<std::shared_ptr<Template>> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, std::shared_ptr<Template>& out) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) FieldDetail::Fail("expected a template path, found " + FieldDetail::TypeName(j));
        out = ctx.LoadTemplate(j.get<std::string>());
    }
};

// A parameter record (an ...SO file) shared by every scene that names it.
template <class R>
struct FieldReader<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<Record, R> && !std::is_same_v<R, Template>>> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, std::shared_ptr<R>& out) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) FieldDetail::Fail("expected a record path, found " + FieldDetail::TypeName(j));
        auto record = std::dynamic_pointer_cast<R>(ctx.LoadRecord(j.get<std::string>()));
        if (!record) FieldDetail::Fail("record \"" + j.get<std::string>() + "\" is of another type");
        out = std::move(record);
    }
};

template <class T> struct FieldReader<std::vector<T>> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, std::vector<T>& out) {
        if (!j.is_array()) FieldDetail::Fail("expected a list, found " + FieldDetail::TypeName(j));
        out.clear();
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            try {
                FieldReader<T>::Read(j[i], ctx, item);
            } catch (const DataError& e) {
                FieldDetail::Fail("item " + std::to_string(i) + ": " + e.what());
            }
            out.push_back(std::move(item));
        }
    }
};

// The values a designer field may take, declared where the field is described, so a
// value the game cannot use stops the load instead of misbehaving in play.
struct FieldRange {
    std::optional<double> min;
    std::optional<double> max;
    bool notEmpty = false;

    static FieldRange AtLeast(double low) { return {low, std::nullopt, false}; }
    static FieldRange Between(double low, double high) { return {low, high, false}; }
    static FieldRange NotEmpty() { return {std::nullopt, std::nullopt, true}; }

    template <class F> void Check(const F& value) const {
        if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
            const auto v = static_cast<double>(value);
            if ((min && v < *min) || (max && v > *max)) FieldDetail::Fail(Explain(v));
        } else {
            static_assert(
                requires { value.empty(); }, "a range fits numbers, or lists and strings (NotEmpty)");
            if (notEmpty && value.empty()) FieldDetail::Fail("must not be empty");
        }
    }

private:
    [[nodiscard]] std::string Explain(double found) const {
        const auto text = [](double d) {
            nlohmann::json n = d;
            if (d == std::floor(d) && std::abs(d) < 9e15) n = static_cast<std::int64_t>(d);
            return n.dump();
        };
        std::string rule = min && max ? "must be between " + text(*min) + " and " + text(*max)
                           : min      ? "must be at least " + text(*min)
                                      : "must be at most " + text(*max);
        return rule + ", found " + text(found);
    }
};

// Designer fields of one type S: a name and how to set it.
template <class S> class FieldList {
public:
    struct Entry {
        std::string name;
        std::function<void(S&, const nlohmann::json&, LoadContext&)> read;
        // Set when the field declares a range; also run when the file leaves the field
        // out, so a default the game cannot use is refused too.
        std::function<void(const S&)> check;
    };

    // `member` may belong to a base class of S (fields shared by every collider, say).
    template <class F, class Owner>
    requires std::is_base_of_v<Owner, S> FieldList& Field(const std::string& name, F Owner::*member) {
        _entries.push_back({name,
                            [member](S& s, const nlohmann::json& j, LoadContext& ctx) {
                                FieldReader<F>::Read(j, ctx, static_cast<Owner&>(s).*member);
                            },
                            {}});
        return *this;
    }
    // The same, with the values the field may take.
    template <class F, class Owner>
    requires std::is_base_of_v<Owner, S> FieldList& Field(const std::string& name, F Owner::*member, FieldRange range) {
        Field(name, member);
        _entries.back().check = [member, range](const S& s) { range.Check(static_cast<const Owner&>(s).*member); };
        return *this;
    }
    // A field read by hand (computed or validated values).
    FieldList& Custom(const std::string& name, std::function<void(S&, const nlohmann::json&, LoadContext&)> read) {
        _entries.push_back({name, std::move(read), {}});
        return *this;
    }
    // The same, with the values `member` may take once `read` has set it.
    template <class F, class Owner>
    requires std::is_base_of_v<Owner, S> FieldList&
    Custom(const std::string& name, F Owner::*member, FieldRange range,
           std::function<void(S&, const nlohmann::json&, LoadContext&)> read) {
        _entries.push_back({name, std::move(read),
                            [member, range](const S& s) { range.Check(static_cast<const Owner&>(s).*member); }});
        return *this;
    }

    // Sets every field that the JSON object names; unknown names are errors, so a
    // typo in a file is reported instead of silently ignored.
    void Apply(S& target, const nlohmann::json& object, LoadContext& ctx,
               const std::vector<std::string>& reserved = {}) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(reserved.begin(), reserved.end(), it.key()) != reserved.end()) continue;
            const Entry* entry = nullptr;
            for (const auto& e : _entries)
                if (e.name == it.key()) entry = &e;
            if (!entry) FieldDetail::Fail("field '" + it.key() + "': no such field");
            try {
                entry->read(target, it.value(), ctx);
                if (entry->check) entry->check(target);
            } catch (const DataError& e) {
                FieldDetail::Fail("field '" + it.key() + "': " + e.what());
            }
        }
        for (const auto& e : _entries) {
            if (!e.check || object.contains(e.name)) continue;
            try {
                e.check(target);
            } catch (const DataError& error) {
                FieldDetail::Fail("field '" + e.name + "' (not given): " + error.what());
            }
        }
    }
    [[nodiscard]] const std::vector<Entry>& Entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

// The designer fields of S, described once: a description is the same for every object
// built, and writing it out again for each copy of a template cost an allocation or more
// per field. Describe functions only list fields, so the one list serves every world.
template <class S> const FieldList<S>& FieldsOf() {
    static const FieldList<S> fields = [] {
        FieldList<S> list;
        if constexpr (FieldDetail::Described<S>) S::Describe(list);
        return list;
    }();
    return fields;
}

template <class S> struct FieldReader<S, std::enable_if_t<FieldDetail::Described<S>>> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, S& out) {
        if (!j.is_object()) FieldDetail::Fail("expected an object, found " + FieldDetail::TypeName(j));
        FieldsOf<S>().Apply(out, j, ctx);
    }
};
