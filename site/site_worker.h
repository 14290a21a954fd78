// ISiteWorker is what the site needs of a builder: the builder registers with
// DigManager::AddBuilder, the site calls SetUp once a building is laid out, and SkipBuilding
// destroys the workers under the site. The builders implement it; the site never includes them.
#pragma once

namespace cobbleton {

class ISiteWorker {
 public:
  virtual ~ISiteWorker() = default;
  // The building has been laid out (or re-laid): take up work on it.
  virtual void SetUp() = 0;
};

}  // namespace cobbleton
