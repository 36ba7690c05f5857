/*
 * A page goes to the encoder only once a different page or the end arrives, because its end time
 * is unknown until then.
 */
#include "frontends/export/animation.hpp"

namespace lattice {

bool Animation::show(const Page& page, Ticks start) {
  if (encoder_.failed()) return false;
  if (!pending_) {
    pending_ = std::make_unique<Page>(page);
    origin_ = start;
    return true;
  }
  if (*pending_ == page) return true;  // the frame on screen goes on
  // Times count from the first page: starting at 100 and replaced at 250, it ends at 150.
  if (!encoder_.add(*pending_, start - origin_)) return false;
  *pending_ = page;
  return true;
}

bool Animation::finish(Ticks end) {
  if (encoder_.failed()) return false;
  if (pending_ && !encoder_.add(*pending_, end - origin_)) return false;
  pending_.reset();
  return encoder_.finish();
}

}  // namespace lattice
