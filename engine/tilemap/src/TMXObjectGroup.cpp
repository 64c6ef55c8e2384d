/*
 * Copies a parsed object group into a reference-counted object, converting its objects to
 * ValueMaps once in init so that later lookups no longer need the source.
 */
#include "engine/tilemap/TMXObjectGroup.h"

namespace engine {

TMXObjectGroup* TMXObjectGroup::create(const TmxObjectGroup& info) { return createObject<TMXObjectGroup>(info); }

bool TMXObjectGroup::init(const TmxObjectGroup& info) {
    _name = info.name;
    _properties = info.properties;
    _offset = info.offset;
    _objects = info.getObjects();
    return true;
}

Value TMXObjectGroup::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    // Linear scan returning a copy of the match, so repeated lookups are better served by keeping
    // the result.
    for (const Value& v : _objects) {
        if (v.getType() != Value::Type::MAP) continue;
        const ValueMap& object = v.asValueMap();
        auto it = object.find("name");
        if (it != object.end() && it->second.asString() == name) return object;
    }
    return {};
}

}  // namespace engine
