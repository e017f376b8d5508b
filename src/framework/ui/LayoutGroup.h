#pragma once
// Layouts that place the active children of their object (in sibling order) inside its rectangle.
// Children are pinned to the top-left corner and positioned by the layout each time the canvas draws
// (or when Apply is called), so a child added, removed or reordered finds its place on the next frame.
// Units are canvas units. A child with a LayoutElement that ignores layout keeps its own place.
#include <cstdint>

#include "engine/Object.h"

namespace pinfall {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Where the block of children sits when it is smaller than the rectangle.
enum class LayoutAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    LayoutAlign childAlignment = LayoutAlign::UpperLeft;

    virtual void Apply() = 0;
    // Applies the layout unless nothing it reads changed since the last time: its settings, its
    // branch (children added, removed, switched, reordered) and any rectangle.
    void ApplyIfChanged();
    // Size the children need, padding included.
    virtual Vec2 PreferredSize() = 0;

protected:
    // A digest of the settings the layout places its children by.
    virtual std::uint64_t SettingsStamp() const;
    // The children that take part, in order.
    void Participants(std::vector<RectTransform*>& out);
    // Places a child by its top-left corner (x right, y down from the rectangle's top-left).
    void Place(RectTransform* child, float x, float y, float w, float h);
    // Offsets of a block of the given size inside the padded rectangle.
    Vec2 BlockOffset(Vec2 block);

private:
    std::uint64_t appliedSettings_ = 0, appliedBranch_ = 0, appliedRects_ = 0;
};

class LayoutElement : public Component {
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool ignore);

private:
    bool ignoreLayout_ = false;
};

// A row, left to right, spaced by `spacing`; children keep their sizes, aligned vertically by the
// child alignment.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    void Apply() override;
    Vec2 PreferredSize() override;

protected:
    std::uint64_t SettingsStamp() const override;
};

// Cells of cellSize in rows and columns. FixedColumnCount / FixedRowCount fix one dimension to
// constraintCount; Flexible fits as many columns as the width allows. startAxis Horizontal fills a
// row before the next one, Vertical a column. Children are sized to the cell.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Axis { Horizontal, Vertical };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    Axis startAxis = Axis::Horizontal;

    void Apply() override;
    Vec2 PreferredSize() override;
    // Columns and rows for n children.
    void GridSize(int n, int& columns, int& rows);

protected:
    std::uint64_t SettingsStamp() const override;
};

}  // namespace pinfall
