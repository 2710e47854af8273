// Codes found for names as a caller gave them, kept while the kernel pool stays the same: the
// same few body and frame names are looked up again and again, and a name is then normalised
// and searched once. Only names that were found are kept; a change of the pool empties the
// cache, and so does a cache grown to its limit.
#ifndef POOL_NAME_CACHE_H
#define POOL_NAME_CACHE_H

#include "KernelPool.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace spice {

class PoolNameCache {
public:
    // True, with the code, for a name kept under the current pool.
    bool find(const std::string &name, int &code)
    {
        if (generation_ != poolGeneration()) {
            codes_.clear();
            generation_ = poolGeneration();
        }
        const auto found = codes_.find(name);
        if (found == codes_.end()) {
            return false;
        }
        code = found->second;
        return true;
    }

    // Keeps a name found under the current pool (after a find of it).
    void keep(const std::string &name, int code)
    {
        constexpr std::size_t kMaximumNames = 256;
        if (codes_.size() >= kMaximumNames) {
            codes_.clear();
        }
        codes_.emplace(name, code);
    }

private:
    unsigned long generation_ = 0;
    std::unordered_map<std::string, int> codes_;
};

} // namespace spice

#endif
