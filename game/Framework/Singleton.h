#pragma once
// One process-wide instance of a service class, built on first use.
//
//     class GameDiamondService : public qp::Singleton<GameDiamondService> { ... };
//     qp::Singleton<GameDiamondService>::getInstance()->addDiamond(3);
//
// The instance is a function-local static: built by T's default constructor on the first call (the
// language makes that first construction thread-safe), destroyed at process exit. A service whose
// constructor is not public names qp::Singleton<Self> a friend.

namespace qp {

template <class T>
class Singleton {
public:
    static T* getInstance() {
        static T instance;
        return &instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};

}  // namespace qp
