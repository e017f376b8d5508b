/*
 * Arranges child rectangles in a row or a grid. ApplyIfChanged compares a settings digest and two
 * change counts with those of the last run and calls Apply when one differs. Apply collects the
 * participants, measures the block they form, asks BlockOffset where it starts and hands each
 * child to Place. Layout coordinates run down from the top-left corner; Place turns them into
 * anchored positions, whose y runs up. PreferredSize repeats the measuring without moving
 * anything.
 */
#include "framework/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/ui/Graphic.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

// Looks at the child's own active switch and clears the output first, so one vector can serve many
// calls.
void LayoutGroup::Participants(std::vector<RectTransform*>& out) {
    out.clear();
    for (auto& child : gameObject()->children()) {
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* le = child->GetComponent<LayoutElement>(); le && le->ignoreLayout()) continue;
        out.push_back(rt);
    }
}

// The rectangle count is global, so a resize anywhere in the UI runs Apply again; Place then
// writes nothing for children already in position.
void LayoutGroup::ApplyIfChanged() {
    const std::uint64_t settings = SettingsStamp(), branch = gameObject()->branchChanges(),
                        rects = RectTransform::rectChanges();
    if (settings == appliedSettings_ && branch == appliedBranch_ && rects == appliedRects_) return;
    Apply();
    // Taken after: what the layout itself moved is its own doing, not a change to answer.
    appliedSettings_ = settings;
    appliedBranch_ = gameObject()->branchChanges();
    appliedRects_ = RectTransform::rectChanges();
}

// Derived layouts fold this digest into their own. A setting left out of it could change without
// ApplyIfChanged noticing.
std::uint64_t LayoutGroup::SettingsStamp() const {
    Stamp s;
    s << padding.left << padding.right << padding.top << padding.bottom << childAlignment;
    return s.value();
}

std::uint64_t HorizontalLayoutGroup::SettingsStamp() const {
    return (Stamp{} << LayoutGroup::SettingsStamp() << spacing).value();
}

std::uint64_t GridLayoutGroup::SettingsStamp() const {
    Stamp s;
    s << LayoutGroup::SettingsStamp() << cellSize << spacing << constraint << constraintCount << startAxis;
    return s.value();
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    if (ignore == ignoreLayout_) return;
    ignoreLayout_ = ignore;
    // The flag is in no settings digest, so raising the rectangle count is what makes
    // ApplyIfChanged run again.
    RectTransform::RectsChanged();  // the layout above places its children anew
}

void LayoutGroup::Place(RectTransform* child, float x, float y, float w, float h) {
    if (child->anchorMin() != Vec2{0, 1} || child->anchorMax() != Vec2{0, 1})
        child->SetAnchors({0, 1}, {0, 1});
    if (child->sizeDelta() != Vec2{w, h}) child->SetSizeDelta({w, h});
    Vec2 p = child->pivot();
    // The anchored position is that of the pivot, so the corner is moved by the pivot's share of
    // the size. For x = 10, y = 20, size 100×40 and a centred pivot it is (60, -40).
    Vec2 a{x + p.x * w, -(y + (1 - p.y) * h)};
    if (child->anchoredPosition() != a) child->SetAnchoredPosition(a);
}

Vec2 LayoutGroup::BlockOffset(Vec2 block) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    Vec2 size = rt ? rt->size() : Vec2{};
    float freeW = size.x - padding.left - padding.right - block.x;
    float freeH = size.y - padding.top - padding.bottom - block.y;
    // Relies on LayoutAlign listing its values row by row, three to a row: LowerCenter is 7, so 7
    // % 3 = 1 gives fx 0.5 and 7 / 3 = 2 gives fy 1. A block larger than the space makes the free
    // size negative, and a centred one then overhangs both sides equally.
    int a = static_cast<int>(childAlignment);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    return {padding.left + freeW * fx, padding.top + freeH * fy};
}

namespace {
// Shared by both Apply methods to reuse its memory. One Apply must not run inside another on the
// same thread, as it would refill the list being walked; PreferredSize uses its own vector.
thread_local std::vector<RectTransform*> t_children;
}

void HorizontalLayoutGroup::Apply() {
    Participants(t_children);
    if (t_children.empty()) return;
    Vec2 block{};
    for (size_t i = 0; i < t_children.size(); ++i) {
        Vec2 s = t_children[i]->size();
        // Spacing goes between children, not around them: widths 100 and 50 with spacing 10 make
        // 160.
        block.x += s.x + (i > 0 ? spacing : 0);
        block.y = std::max(block.y, s.y);
    }
    Vec2 off = BlockOffset(block);
    auto* rt = gameObject()->GetComponent<RectTransform>();
    float innerH = (rt ? rt->size().y : 0) - padding.top - padding.bottom;
    int a = static_cast<int>(childAlignment);
    float fy = (a / 3) * 0.5f;
    float x = off.x;
    for (auto* c : t_children) {
        // Read before Place pins the anchors and passed back as the size, so a child that was
        // stretched keeps its current extent.
        Vec2 s = c->size();
        // Each child is aligned on its own within the padded height, so children of different
        // heights share a centre line or edge.
        float y = padding.top + (innerH - s.y) * fy;
        Place(c, x, y, s.x, s.y);
        x += s.x + spacing;
    }
}

Vec2 HorizontalLayoutGroup::PreferredSize() {
    std::vector<RectTransform*> kids;
    Participants(kids);
    float w = 0, h = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 s = kids[i]->size();
        w += s.x + (i > 0 ? spacing : 0);
        h = std::max(h, s.y);
    }
    return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::GridSize(int n, int& columns, int& rows) {
    // At least 1, because k is a divisor below. Adding k - 1 rounds the division up: 7 children in
    // 3 columns need 3 rows.
    int k = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = k;
            rows = (n + k - 1) / k;
            break;
        case Constraint::FixedRowCount:
            rows = k;
            columns = (n + k - 1) / k;
            break;
        case Constraint::Flexible: {
            auto* rt = gameObject()->GetComponent<RectTransform>();
            float inner = (rt ? rt->size().x : 0) - padding.left - padding.right;
            // The last column has no spacing after it, so one spacing is added to the width first:
            // (320 + 10) / (100 + 10) fits 3 columns. A width too small for one cell still gets
            // one column.
            columns =
                std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
            rows = (n + columns - 1) / columns;
            break;
        }
    }
    if (n == 0) rows = constraint == Constraint::FixedRowCount ? rows : 0;
}

void GridLayoutGroup::Apply() {
    Participants(t_children);
    int n = static_cast<int>(t_children.size());
    if (n == 0) return;
    int cols = 1, rows = 1;
    GridSize(n, cols, rows);
    // Fill order decides how many cells a row or column really uses.
    int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : (n + rows - 1) / rows;
    // Four children with 3 fixed columns and vertical fill get 2 rows and occupy 2 columns, so the
    // block is aligned as 2 wide, not 3.
    int usedRows = startAxis == Axis::Horizontal ? (n + cols - 1) / cols : std::min(rows, n);
    Vec2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x,
               usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    Vec2 off = BlockOffset(block);
    // Child 4 lands in column 1, row 1 when filling 3 columns by rows, and in column 2, row 0 when
    // filling 2 rows by columns.
    for (int i = 0; i < n; ++i) {
        int col, row;
        if (startAxis == Axis::Horizontal) {
            col = i % cols;
            row = i / cols;
        } else {
            row = i % rows;
            col = i / rows;
        }
        Place(t_children[i], off.x + col * (cellSize.x + spacing.x), off.y + row * (cellSize.y + spacing.y),
              cellSize.x, cellSize.y);
    }
}

Vec2 GridLayoutGroup::PreferredSize() {
    std::vector<RectTransform*> kids;
    Participants(kids);
    int n = static_cast<int>(kids.size()), cols = 1, rows = 1;
    GridSize(n, cols, rows);
    // Has to come before the divisions below, since GridSize can return zero rows or columns for
    // no children.
    if (n == 0) return {padding.left + padding.right, padding.top + padding.bottom};
    int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : (n + rows - 1) / rows;
    int usedRows = startAxis == Axis::Horizontal ? (n + cols - 1) / cols : std::min(rows, n);
    return {usedCols * cellSize.x + (usedCols - 1) * spacing.x + padding.left + padding.right,
            usedRows * cellSize.y + (usedRows - 1) * spacing.y + padding.top + padding.bottom};
}

}  // namespace pinfall
