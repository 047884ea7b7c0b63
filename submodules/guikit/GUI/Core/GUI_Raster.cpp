// Scanline coverage rasteriser with sub-sample rows and columns.

#include "GUI_Raster.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kFull = 255;

// A non-horizontal edge with ya < yb; Dir +1 when it runs downwards.
struct Edge {
    int64_t xa, ya, xb, yb;
    int dir;
};

struct Crossing {
    int64_t x;
    int dir;
};

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// An edge crossed by the current sample row: its crossing x (scaled by 2F)
// is stepped from row to row with an exact remainder instead of a division.
struct ActiveEdge {
    int64_t x;       // floor of the crossing
    int64_t rem;     // remainder of the crossing's division, 0 .. dy - 1
    int64_t stepX;   // whole part of the step per sample row
    int64_t stepRem; // remainder of the step, 0 .. dy - 1
    int64_t dy;
    int64_t yEnd; // the edge's lower end, scaled by 2F
    int dir;

    // The edge at sample row ys (scaled by 2F); rowStep is the distance of sample rows.
    ActiveEdge(const Edge& e, int64_t f2, int64_t ys, int64_t rowStep)
        : dy(e.yb - e.ya), yEnd(e.yb * f2), dir(e.dir) {
        int64_t num = (e.xb - e.xa) * (ys - e.ya * f2);
        int64_t q = floorDiv(num, dy);
        x = e.xa * f2 + q;
        rem = num - q * dy;
        int64_t step = (e.xb - e.xa) * rowStep;
        stepX = floorDiv(step, dy);
        stepRem = step - stepX * dy;
    }

    void Step() {
        x += stepX;
        rem += stepRem;
        if (rem >= dy) {
            ++x;
            rem -= dy;
        }
    }
};

std::vector<Edge> collectEdges(const GUI_PATH& path) {
    std::vector<Edge> edges;
    for (const GUI_CONTOUR& c : path) {
        size_t n = c.size();
        for (size_t i = 0; i < n && n >= 2; ++i) {
            const GUI_QPOINT& a = c[i];
            const GUI_QPOINT& b = c[(i + 1) % n];
            if (a.y == b.y) {
                continue;
            }
            if (a.y < b.y) {
                edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
            } else {
                edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
            }
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.ya < r.ya; });
    return edges;
}

// A row's crossings are few and, as edges are stepped in the order they
// became active, mostly in order already: insertion sort suits them best.
void sortByX(std::vector<Crossing>* pCrossings) {
    std::vector<Crossing>& c = *pCrossings;
    for (size_t i = 1; i < c.size(); ++i) {
        Crossing v = c[i];
        size_t j = i;
        for (; j > 0 && c[j - 1].x > v.x; --j) {
            c[j] = c[j - 1];
        }
        c[j] = v;
    }
}

// Sample column index of the first sample at or right of X (X scaled by 2F).
int64_t firstSample(int64_t x) { return ceilDiv(x - GUI_Q_ONE, 2 * GUI_Q_ONE); }

} // namespace

GUI_Mask::GUI_Mask(const GUI_RECT& Area) {
    GUI_RECT clip;
    GUI_RECT r;
    if (Area.x0 > Area.x1 || Area.y0 > Area.y1 || !GUI__GetClip(&clip) ||
        !GUI__IntersectRect(&r, &Area, &clip)) {
        return;
    }
    m_x0 = r.x0;
    m_y0 = r.y0;
    m_w = r.x1 - r.x0 + 1;
    m_h = r.y1 - r.y0 + 1;
    m_cov.assign(static_cast<size_t>(m_w) * static_cast<size_t>(m_h), 0);
    m_rowFirst.assign(static_cast<size_t>(m_h), m_w);
    m_rowLast.assign(static_cast<size_t>(m_h), -1);
}

void GUI_Mask::markRow(int ly, int lx0, int lx1) {
    int& first = m_rowFirst[static_cast<size_t>(ly)];
    int& last = m_rowLast[static_cast<size_t>(ly)];
    first = std::min(first, lx0);
    last = std::max(last, lx1);
}

void GUI_Mask::Set(int x, int y, int Coverage) {
    int lx = x - m_x0;
    int ly = y - m_y0;
    if (lx < 0 || ly < 0 || lx >= m_w || ly >= m_h) {
        return;
    }
    U8& c = m_cov[static_cast<size_t>(ly) * static_cast<size_t>(m_w) + static_cast<size_t>(lx)];
    if (Coverage > c) {
        c = static_cast<U8>(Coverage > kFull ? kFull : Coverage);
        markRow(ly, lx, lx);
    }
}

namespace {

// Sample counts of one pixel row: each span of samples adds its two partly
// covered end pixels directly and its fully covered pixels as a run (a
// step up and a step down), so a span costs the same whatever its length.
// Only the pixels between the first and the last span are visited.
class RowSamples {
  public:
    RowSamples(int x0, int w, int factor)
        : m_x0(x0), m_factor(factor), m_ends(static_cast<size_t>(w)),
          m_runs(static_cast<size_t>(w) + 1) {}

    bool IsEmpty() const { return m_hi == kNone; }
    // The first and the last pixel visited (not empty).
    int First() const { return static_cast<int>(m_lo); }
    int Last() const { return static_cast<int>(m_hi); }

    // Adds the samples k0 .. k1 - 1 (k0 < k1, inside the row).
    void AddSpan(int64_t k0, int64_t k1) {
        int64_t p0 = floorDiv(k0, m_factor);
        int64_t p1 = floorDiv(k1 - 1, m_factor);
        size_t i0 = static_cast<size_t>(p0 - m_x0);
        size_t i1 = static_cast<size_t>(p1 - m_x0);
        m_lo = std::min(m_lo, i0);
        m_hi = m_hi == kNone ? i1 : std::max(m_hi, i1);
        if (p0 == p1) {
            m_ends[i0] += static_cast<int>(k1 - k0);
            return;
        }
        m_ends[i0] += static_cast<int>((p0 + 1) * m_factor - k0);
        m_ends[i1] += static_cast<int>(k1 - p1 * m_factor);
        m_runs[i0 + 1] += m_factor;
        m_runs[i1] -= m_factor;
    }

    // Hands each visited pixel's index and sample count to out, then empties the row.
    template <typename Out> void Flush(Out out) {
        int run = 0;
        for (size_t i = m_lo; i <= m_hi; ++i) {
            run += m_runs[i];
            out(i, m_ends[i] + run);
            m_ends[i] = 0;
            m_runs[i] = 0;
        }
        m_runs[m_hi + 1] = 0;
        m_lo = kNone;
        m_hi = kNone;
    }

  private:
    static constexpr size_t kNone = SIZE_MAX;

    int m_x0;
    int m_factor;
    size_t m_lo = kNone;
    size_t m_hi = kNone;
    std::vector<int> m_ends; // samples of partly covered pixels
    std::vector<int> m_runs; // steps of the fully covered runs
};

} // namespace

void GUI_Mask::AddPath(const GUI_PATH& Path, int Factor) {
    if (IsEmpty() || Factor < 1) {
        return;
    }
    std::vector<Edge> edges = collectEdges(Path);
    if (edges.empty()) {
        return;
    }
    const int64_t f2 = 2 * Factor;
    const int64_t samplesPerPixel = static_cast<int64_t>(Factor) * Factor;
    const int64_t kMin = static_cast<int64_t>(m_x0) * Factor;
    const int64_t kEnd = static_cast<int64_t>(m_x0 + m_w) * Factor;
    RowSamples row(m_x0, m_w, Factor);
    std::vector<U8> coverage(static_cast<size_t>(samplesPerPixel) + 1); // by sample count
    for (size_t n = 0; n < coverage.size(); ++n) {
        coverage[n] = static_cast<U8>(static_cast<int64_t>(n) * kFull / samplesPerPixel);
    }
    const int64_t rowStep = 2 * GUI_Q_ONE; // between sample rows, scaled by 2F
    std::vector<ActiveEdge> active;
    std::vector<Crossing> crossings;
    size_t next = 0;
    for (int py = m_y0; py < m_y0 + m_h; ++py) {
        for (int j = 0; j < Factor; ++j) {
            // Sample row centre, scaled by 2F.
            int64_t ys = ((static_cast<int64_t>(py) * Factor + j) * 2 + 1) * GUI_Q_ONE;
            active.erase(std::remove_if(active.begin(), active.end(),
                                        [&](const ActiveEdge& e) { return e.yEnd <= ys; }),
                         active.end());
            while (next < edges.size() && edges[next].ya * f2 <= ys) {
                if (edges[next].yb * f2 > ys) {
                    active.emplace_back(edges[next], f2, ys, rowStep);
                }
                ++next;
            }
            crossings.clear();
            for (ActiveEdge& e : active) {
                crossings.push_back(Crossing{e.x, e.dir});
                e.Step();
            }
            sortByX(&crossings);
            int winding = 0;
            int64_t start = 0;
            for (const Crossing& c : crossings) {
                int before = winding;
                winding += c.dir;
                if (before == 0 && winding != 0) {
                    start = firstSample(c.x);
                } else if (before != 0 && winding == 0) {
                    int64_t k0 = std::max(start, kMin);
                    int64_t k1 = std::min(firstSample(c.x), kEnd);
                    if (k0 < k1) {
                        row.AddSpan(k0, k1);
                    }
                }
            }
        }
        if (row.IsEmpty()) {
            continue;
        }
        markRow(py - m_y0, row.First(), row.Last());
        U8* cov = &m_cov[static_cast<size_t>(py - m_y0) * static_cast<size_t>(m_w)];
        row.Flush([&](size_t i, int count) {
            cov[i] = std::max(cov[i], coverage[static_cast<size_t>(count)]);
        });
    }
}

void GUI_Mask::AddLine(int x0, int y0, int x1, int y1) {
    int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int dy = y1 > y0 ? y0 - y1 : y1 - y0;
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, kFull);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void GUI_Mask::Blend(const GUI_PAINT& Paint) const {
    if (Paint.Skip) {
        return;
    }
    for (int y = 0; y < m_h; ++y) {
        int first = m_rowFirst[static_cast<size_t>(y)];
        int last = m_rowLast[static_cast<size_t>(y)];
        if (first <= last) {
            const U8* row = &m_cov[static_cast<size_t>(y) * static_cast<size_t>(m_w)];
            GUI__BlendSpan(m_x0 + first, m_y0 + y, last - first + 1, &Paint, row + first);
        }
    }
}

void GUI__NormalizeContour(GUI_CONTOUR* pContour) {
    int64_t area2 = 0;
    size_t n = pContour->size();
    for (size_t i = 0; i < n; ++i) {
        const GUI_QPOINT& a = (*pContour)[i];
        const GUI_QPOINT& b = (*pContour)[(i + 1) % n];
        area2 += static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(b.x) * a.y;
    }
    if (area2 < 0) {
        std::reverse(pContour->begin(), pContour->end());
    }
}

GUI_RECT GUI__PathBounds(const GUI_PATH& Path) {
    int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (const GUI_CONTOUR& c : Path) {
        for (const GUI_QPOINT& p : c) {
            x0 = std::min<int64_t>(x0, p.x);
            y0 = std::min<int64_t>(y0, p.y);
            x1 = std::max<int64_t>(x1, p.x);
            y1 = std::max<int64_t>(y1, p.y);
        }
    }
    if (x0 > x1) {
        return GUI_RECT{0, 0, -1, -1};
    }
    return GUI_RECT{GUI__ClampI16(static_cast<long>(floorDiv(x0, GUI_Q_ONE))),
                    GUI__ClampI16(static_cast<long>(floorDiv(y0, GUI_Q_ONE))),
                    GUI__ClampI16(static_cast<long>(floorDiv(x1, GUI_Q_ONE))),
                    GUI__ClampI16(static_cast<long>(floorDiv(y1, GUI_Q_ONE)))};
}
