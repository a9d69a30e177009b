/*
 * Turns JSON values into vectors, rotations and references to scene objects for the designer
 * fields. Each reader either sets its output or throws DataError through Fail. FieldList and the
 * list reader catch that error and rethrow it with the field name or item index in front, so
 * messages here only say what was expected and found.
 */
#include "engine/data/FieldReader.h"

namespace FieldDetail {

void Fail(const std::string& message) { throw DataError(message); }

std::string TypeName(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_float:
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "a number";
    default: return "an unreadable value";
    }
}

float Number(const nlohmann::json& value) {
    if (!value.is_number()) Fail("expected a number, found " + TypeName(value));
    return value.get<float>();
}

// Null is a deliberate "no reference" and gives nullptr; an id that matches nothing throws.
// Callers can therefore take a null result as the file's choice, not a typo. The lookup needs the
// file's objects to exist already.
GameObject* ReferencedObject(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    const nlohmann::json* idValue = &j;
    if (j.is_object()) {
        if (!j.contains("object")) Fail("a reference object needs an \"object\" id");
        idValue = &j["object"];
    }
    if (!idValue->is_string()) Fail("expected an object id, found " + TypeName(*idValue));
    const std::string id = idValue->get<std::string>();
    GameObject* object = ctx.ObjectById(id);
    if (!object) Fail("no object with id '" + id + "' in this file");
    return object;
}

} // namespace FieldDetail

void FieldReader<Vector2>::Read(const nlohmann::json& j, LoadContext&, Vector2& out) {
    if (j.is_array() && j.size() == 2) {
        // Both numbers are converted before the assignment, so a bad second item leaves `out` as
        // it was.
        out = {FieldDetail::Number(j[0]), FieldDetail::Number(j[1])};
    } else if (j.is_object() && j.contains("x") && j.contains("y")) {
        out = {FieldDetail::Number(j["x"]), FieldDetail::Number(j["y"])};
    } else {
        FieldDetail::Fail("expected [x, y], found " + j.dump());
    }
}

void FieldReader<Vector3>::Read(const nlohmann::json& j, LoadContext&, Vector3& out) {
    if (j.is_array() && j.size() == 3) {
        out = {FieldDetail::Number(j[0]), FieldDetail::Number(j[1]), FieldDetail::Number(j[2])};
    } else if (j.is_object() && j.contains("x") && j.contains("y") && j.contains("z")) {
        out = {FieldDetail::Number(j["x"]), FieldDetail::Number(j["y"]), FieldDetail::Number(j["z"])};
    } else {
        FieldDetail::Fail("expected [x, y, z], found " + j.dump());
    }
}

void FieldReader<Quaternion>::Read(const nlohmann::json& j, LoadContext& ctx, Quaternion& out) {
    if (j.is_object() && j.contains("w")) {
        // The constructor takes w first, unlike the x, y, z, w order in files. Normalizing makes
        // hand-written values a unit rotation: w 2 with x, y, z 0 becomes w 1.
        out = glm::normalize(Quaternion(FieldDetail::Number(j["w"]), FieldDetail::Number(j["x"]),
                                        FieldDetail::Number(j["y"]), FieldDetail::Number(j["z"])));
        return;
    }
    // Without "w", even {x, y, z} is read as Euler angles.
    Vector3 euler{0.0f};
    FieldReader<Vector3>::Read(j, ctx, euler);
    out = Math::Euler(euler);
}

void FieldReader<GameObject*>::Read(const nlohmann::json& j, LoadContext& ctx, GameObject*& out) {
    out = FieldDetail::ReferencedObject(j, ctx);
}

void FieldReader<Transform*>::Read(const nlohmann::json& j, LoadContext& ctx, Transform*& out) {
    GameObject* object = FieldDetail::ReferencedObject(j, ctx);
    out = object ? &object->GetTransform() : nullptr;
}
