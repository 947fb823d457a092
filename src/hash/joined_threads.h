// Helper threads that are told to stop and joined on every way out of the scope that started
// them, also when it leaves by an exception.
#pragma once

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace quandrel {

class JoinedThreads {
public:
    // Starts `count` threads running `work`; `stop` makes them return soon.
    JoinedThreads(int count, const std::function<void()>& work, std::function<void()> stop) : m_stop(std::move(stop)) {
        for (int i = 0; i < count; ++i) {
            m_threads.emplace_back(work);
        }
    }
    JoinedThreads(const JoinedThreads&) = delete;
    JoinedThreads& operator=(const JoinedThreads&) = delete;
    ~JoinedThreads() {
        m_stop();
        Join();
    }
    // Waits for the threads to return by themselves.
    void Join() {
        for (std::thread& thread : m_threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

private:
    std::function<void()> m_stop;
    std::vector<std::thread> m_threads;
};

}  // namespace quandrel
