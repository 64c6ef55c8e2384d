#pragma once
// An object group of a tile map as the game reads it: its name, properties, offset and objects.
// Objects are ValueMaps (see TmxObject::toValueMap) in layer space: origin at the bottom-left
// corner of the map, y up.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/tilemap/TmxMap.h"

namespace engine {

class TMXObjectGroup : public Ref {
public:
    static TMXObjectGroup* create(const TmxObjectGroup& info);
    bool init(const TmxObjectGroup& info);

    const std::string& getGroupName() const { return _name; }
    const ValueMap& getProperties() const { return _properties; }
    /// A property of the group; a null Value when there is none.
    Value getProperty(const std::string& name) const;
    /// The group's offset in layer space (y up).
    const Vec2& getPositionOffset() const { return _offset; }
    /// The first object with that name; an empty map when there is none.
    ValueMap getObject(const std::string& name) const;
    const ValueVector& getObjects() const { return _objects; }

    TMXObjectGroup() = default;
    ~TMXObjectGroup() override = default;

private:
    std::string _name;
    ValueMap _properties;
    Vec2 _offset;
    ValueVector _objects;
};

}  // namespace engine
