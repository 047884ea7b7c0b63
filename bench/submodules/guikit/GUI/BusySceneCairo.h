#pragma once
// The busy scene's content drawn by cairo on an RGB565 image surface of the
// same size: the reference the kit's redraw is measured against. Benchmark
// only; the panel never links cairo.

#include <memory>

class BusySceneCairo {
  public:
    // Loads Lato from fonts-lato and the test images from imageDir.
    explicit BusySceneCairo(const char* imageDir);
    ~BusySceneCairo();
    BusySceneCairo(const BusySceneCairo&) = delete;
    BusySceneCairo& operator=(const BusySceneCairo&) = delete;

    // False when the font or an image could not be loaded.
    bool IsReady() const;
    // Clears and draws the whole scene.
    void Draw();
    // The surface's pixels, for the optimiser not to drop the drawing.
    const void* Pixels() const;

  private:
    struct State;
    std::unique_ptr<State> m_state;
};
