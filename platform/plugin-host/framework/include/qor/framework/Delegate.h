#pragma once
// Comparable callables: a delegate made from (object, member function) or
// from (function, key) can be found again to unregister it.
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace qor::framework {

template <typename Signature>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;

  // obj->method(args...); two delegates are equal when object and method are.
  template <typename C, typename M>
  Delegate(C* obj, M method) : object_(obj) {
    static_assert(std::is_member_function_pointer_v<M>, "method must be a member function pointer");
    fn_ = [obj, method](Args... args) -> R { return (obj->*method)(std::forward<Args>(args)...); };
    key_.assign(reinterpret_cast<const char*>(&method), sizeof(method));
  }

  // Any callable; equality compares the object and key given here.
  Delegate(std::function<R(Args...)> fn, const void* object, std::string key = {})
      : fn_(std::move(fn)), object_(object), key_(std::move(key)) {}

  R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  const void* GetObject() const { return object_; }

  bool operator==(const Delegate& o) const { return object_ == o.object_ && key_ == o.key_; }
  bool operator!=(const Delegate& o) const { return !(*this == o); }

 private:
  std::function<R(Args...)> fn_;
  const void* object_ = nullptr;
  std::string key_;
};

template <typename Signature, typename C, typename M>
Delegate<Signature> MakeDelegate(C* obj, M method) {
  return Delegate<Signature>(obj, method);
}

}  // namespace qor::framework
