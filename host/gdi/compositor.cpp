#include "gdi/compositor.h"

#include <algorithm>
#include <unordered_map>

#include "gdi/rects.h"

namespace unit::gdi {

void SubtractInto(const RECT& from, const RECT& cut, std::vector<RECT>& out) {
  const RECT over = Intersect(from, cut);
  if (IsEmpty(over)) {
    if (!IsEmpty(from)) out.push_back(from);
    return;
  }
  if (from.top < over.top) out.push_back(RECT{from.left, from.top, from.right, over.top});
  if (from.left < over.left) out.push_back(RECT{from.left, over.top, over.left, over.bottom});
  if (over.right < from.right) out.push_back(RECT{over.right, over.top, from.right, over.bottom});
  if (over.bottom < from.bottom) out.push_back(RECT{from.left, over.bottom, from.right, from.bottom});
}

void Damage::Add(const RECT& area) {
  if (IsEmpty(area)) return;
  // Only the part that is not in the region yet, so the rectangles stay disjoint.
  std::vector<RECT> pieces{area}, rest;
  for (const RECT& have : rects_) {
    rest.clear();
    for (const RECT& piece : pieces) SubtractInto(piece, have, rest);
    pieces.swap(rest);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

namespace {

// The windows as the layers they paint, bottom first: the ordinary band, then the topmost band,
// each from the end of the z-order list; a window's children above it, within it.
template <class Out>
void Flatten(const ScreenWindow& window, const RECT& clip, Out&& add) {
  if (!window.visible) return;
  const RECT area = Intersect(window.rect, clip);
  if (IsEmpty(area)) return;
  if (window.surface) {
    const RECT cover =
        Intersect(area, SizedRect(window.rect.left, window.rect.top, window.surface->width(), window.surface->height()));
    if (!IsEmpty(cover)) add(window.surface, window.rect, cover);
  }
  for (auto child = window.children.rbegin(); child != window.children.rend(); ++child) Flatten(*child, area, add);
}

}  // namespace

const Surface& Compositor::Compose(const Planes& planes) {
  Surface& graphics = planes.graphics;
  if (frame_.width() != graphics.width() || frame_.height() != graphics.height()) {
    frame_ = Surface(graphics.width(), graphics.height());
    full_ = true;
  }

  std::vector<Layer> layers;
  if (planes.windows && *planes.windows) {
    const std::vector<ScreenWindow> windows = (*planes.windows)();
    layers.reserve(windows.size());
    auto add = [&](const std::shared_ptr<const Surface>& surface, const RECT& rect, const RECT& cover) {
      layers.push_back(Layer{surface, rect, cover});
    };
    for (bool topmost : {false, true})
      for (auto w = windows.rbegin(); w != windows.rend(); ++w)
        if (w->topmost == topmost) Flatten(*w, graphics.bounds(), add);
  }

  FindDamage(planes, layers);
  layers_ = std::move(layers);

  const bool fromWindows = planes.windows && *planes.windows;
  for (const RECT& area : damage_.rects()) {
    if (fromWindows) ComposeArea(graphics, area, planes.desktop);
    frame_.CopyFrom(graphics, 0, 0, area);
    if (planes.videoShown) frame_.CopyFrom(planes.video, 0, 0, Intersect(area, planes.videoArea));
  }
  // What composition itself wrote on the graphics plane is no change to be composed again.
  graphics.TakeDamage();
  return frame_;
}

void Compositor::FindDamage(const Planes& planes, const std::vector<Layer>& layers) {
  damage_.Clear();
  const RECT screen = planes.graphics.bounds();
  const bool fromWindows = planes.windows && *planes.windows;
  if (fromWindows != hadWindows_ || planes.desktop != desktop_) full_ = true;
  hadWindows_ = fromWindows;
  desktop_ = planes.desktop;

  // The video plane: what it covered and covers, when it went up, down or elsewhere; the
  // device's drawing where it is shown.
  const RECT videoArea = planes.videoShown ? planes.videoArea : RECT{};
  if (planes.videoShown != videoShown_ || !SameRect(videoArea, videoArea_)) {
    damage_.Add(videoArea_);
    damage_.Add(videoArea);
  }
  videoShown_ = planes.videoShown;
  videoArea_ = videoArea;
  const RECT drawnVideo = planes.video.TakeDamage();
  if (planes.videoShown) damage_.Add(Intersect(drawnVideo, videoArea));

  // Drawing on the graphics plane through the screen's context: shown until composed over.
  damage_.Add(planes.graphics.TakeDamage());

  // Every window's drawing, where it shows: not where windows above it cover it.
  std::vector<RECT> shown, rest;
  for (size_t i = 0; i < layers.size(); ++i) {
    const Layer& layer = layers[i];
    const RECT drawn = Intersect(Offset(layer.surface->TakeDamage(), layer.rect.left, layer.rect.top), layer.cover);
    if (IsEmpty(drawn)) continue;
    shown.assign(1, drawn);
    for (size_t above = i + 1; above < layers.size() && !shown.empty(); ++above) {
      rest.clear();
      for (const RECT& part : shown) SubtractInto(part, layers[above].cover, rest);
      shown.swap(rest);
    }
    for (const RECT& part : shown) damage_.Add(part);
  }

  if (full_) {
    full_ = false;
    damage_.Clear();
    damage_.Add(screen);
    return;
  }

  // The windows' geometry and order against the last composition.
  std::unordered_map<const Surface*, size_t> before;
  before.reserve(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i)
    if (!before.emplace(layers_[i].surface.get(), i).second) {
      // One surface shown by two windows: too unusual to work out, so all of it.
      damage_.Add(screen);
      return;
    }
  std::vector<bool> kept(layers_.size(), false);
  size_t highest = 0;  // the highest earlier position of a window seen so far, plus one
  for (const Layer& layer : layers) {
    auto it = before.find(layer.surface.get());
    if (it == before.end()) {
      damage_.Add(layer.cover);  // shown now
      continue;
    }
    const size_t was = it->second;
    if (kept[was]) {
      damage_.Add(screen);
      return;
    }
    kept[was] = true;
    const Layer& old = layers_[was];
    if (!SameRect(layer.rect, old.rect) || !SameRect(layer.cover, old.cover)) {
      damage_.Add(old.cover);
      damage_.Add(layer.cover);
    } else if (was + 1 < highest) {
      // Now above a window it lay under: what it covers may show differently.
      damage_.Add(layer.cover);
    }
    highest = std::max(highest, was + 1);
  }
  for (size_t i = 0; i < layers_.size(); ++i)
    if (!kept[i]) damage_.Add(layers_[i].cover);  // hidden or gone
}

void Compositor::ComposeArea(Surface& graphics, const RECT& area, uint16_t desktop) const {
  // From the top down, each window copies what it shows of the part nothing above it covers.
  uncovered_.assign(1, area);
  for (auto layer = layers_.rbegin(); layer != layers_.rend() && !uncovered_.empty(); ++layer) {
    next_.clear();
    for (const RECT& part : uncovered_) {
      const RECT shown = Intersect(part, layer->cover);
      if (IsEmpty(shown)) {
        next_.push_back(part);
        continue;
      }
      graphics.CopyFrom(*layer->surface, layer->rect.left, layer->rect.top, shown);
      SubtractInto(part, layer->cover, next_);
    }
    uncovered_.swap(next_);
  }
  for (const RECT& part : uncovered_) graphics.Fill(part, desktop);
}

}  // namespace unit::gdi
