/*
 * Holds the settings of a stroke and does no drawing itself. Each subclass passes its own type
 * value to the base constructor, so code that holds only a Brush pointer can ask getBrushType()
 * which subclass it has before it reads the colours or the file name. The static create functions
 * go through createBrush(), which hands the new object to the autorelease pool. Setters store
 * plain values in the brush and tell nobody, so a change is seen only when somebody next reads the
 * brush.
 */
#pragma once
// What a stroke paints: one of five pens, a stamp or the eraser. A brush's type is fixed when it is made;
// a new brush has scale 1 and all its colours black until they are set.
//
//     auto* pen = VemiraDraw::NormalPen::create();
//     pen->setColor(engine::Color3B(255, 0, 0));
//     canvas->setBrush(pen);
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace VemiraDraw {

// The value and the class must stay paired: a new kind of brush needs an entry here and a subclass
// whose constructor passes it.
enum BrushType : int {
    BrushTypeNormalPen = 0,
    BrushTypeLightPen = 1,
    BrushTypeDoubleColorPen = 2,
    BrushTypeChalkPen = 3,
    BrushTypeRandomColorPen = 4,
    BrushTypeStamp = 5,
    BrushTypeEraser = 6,
};

class Brush : public engine::Ref {
public:
    ~Brush() override = default;
    virtual float getScale() const { return _scale; }
    virtual void setScale(float scale) { _scale = scale; }
    virtual int getBrushType() const { return _brushType; }

protected:
    // Protected, so a brush is built only through a subclass, which supplies the matching type.
    explicit Brush(int type) : _brushType(type) {}

private:
    float _scale = 1.0f;
    // Set once by the constructor; there is no setter, so a cast chosen by this value stays valid
    // for the life of the brush.
    int _brushType;
};

/// Makes a brush of a subclass: scale 1, autoreleased.
template <class T>
T* createBrush() {
    T* brush = new T();
    // The pool now owns the reference that new gave, so a caller that wants to keep the brush must
    // retain it or hand it to an owner that does.
    brush->autorelease();
    return brush;
}

class NormalPen : public Brush {
public:
    static NormalPen* create() { return createBrush<NormalPen>(); }
    NormalPen() : Brush(BrushTypeNormalPen) {}
    // The getter returns a reference into the brush, so it must not be used after the brush is
    // gone; copy the colour to keep it.
    virtual const engine::Color3B& getColor() const { return _color; }
    virtual void setColor(const engine::Color3B& color) { _color = color; }

private:
    engine::Color3B _color{0, 0, 0};
};

// The three colours are independent: setting the main one leaves the shadow and the centre black.
class LightPen : public Brush {
public:
    static LightPen* create() { return createBrush<LightPen>(); }
    LightPen() : Brush(BrushTypeLightPen) {}
    virtual const engine::Color3B& getMainColor() const { return _mainColor; }
    virtual void setMainColor(const engine::Color3B& color) { _mainColor = color; }
    virtual const engine::Color3B& getShadowColor() const { return _shadowColor; }
    virtual void setShadowColor(const engine::Color3B& color) { _shadowColor = color; }
    virtual const engine::Color3B& getCenterColor() const { return _centerColor; }
    virtual void setCenterColor(const engine::Color3B& color) { _centerColor = color; }

private:
    engine::Color3B _mainColor{0, 0, 0}, _shadowColor{0, 0, 0}, _centerColor{0, 0, 0};
};

class DoubleColorPen : public Brush {
public:
    static DoubleColorPen* create() { return createBrush<DoubleColorPen>(); }
    DoubleColorPen() : Brush(BrushTypeDoubleColorPen) {}
    virtual const engine::Color3B& getOutsideColor() const { return _outsideColor; }
    virtual void setOutsideColor(const engine::Color3B& color) { _outsideColor = color; }
    virtual const engine::Color3B& getInsideColor() const { return _insideColor; }
    virtual void setInsideColor(const engine::Color3B& color) { _insideColor = color; }

private:
    engine::Color3B _outsideColor{0, 0, 0}, _insideColor{0, 0, 0};
};

class ChalkPen : public Brush {
public:
    static ChalkPen* create() { return createBrush<ChalkPen>(); }
    ChalkPen() : Brush(BrushTypeChalkPen) {}
    virtual const engine::Color3B& getColor() const { return _color; }
    virtual void setColor(const engine::Color3B& color) { _color = color; }

private:
    engine::Color3B _color{0, 0, 0};
};

// Carries no colour of its own; its type is all that sets it apart from the base.
class RandomColorPen : public Brush {
public:
    static RandomColorPen* create() { return createBrush<RandomColorPen>(); }
    RandomColorPen() : Brush(BrushTypeRandomColorPen) {}
};

class Stamp : public Brush {
public:
    static Stamp* create() { return createBrush<Stamp>(); }
    Stamp() : Brush(BrushTypeStamp) {}
    /// A frame of the stamp sheet.
    virtual const std::string& getFileName() const { return _fileName; }
    virtual void setFileName(const std::string& name) { _fileName = name; }

private:
    // Empty until setFileName() is called, so a new stamp names no frame yet.
    std::string _fileName;
};

class Eraser : public Brush {
public:
    static Eraser* create() { return createBrush<Eraser>(); }
    Eraser() : Brush(BrushTypeEraser) {}
};

}  // namespace VemiraDraw
