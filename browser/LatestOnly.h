#pragma once

#include <utility>

// Drops the late callbacks of an earlier request. An engine answers
// asynchronously, and an answer to a question that has since been replaced (a
// newer navigation, a newer question to the renderer) must not act. Each
// Renew() starts a new round; a callback made by Bind() runs only while its
// round is still the latest.
class LatestOnly {
public:
    void Renew() { ++round_; }

    template <typename Step> auto Bind(Step step) {
        return [this, step = std::move(step), round = round_](auto&&... arguments) {
            if (round == round_) {
                step(std::forward<decltype(arguments)>(arguments)...);
            }
        };
    }

private:
    unsigned round_ = 0;
};
