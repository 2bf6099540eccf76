#pragma once
// What a view's layout knows an object of the score by, without the object holding any of its
// layout. Each object made or copied has a key of its own: a copy is laid out anew. Keys never
// take part in comparing, copying settings or storing an object.
//
// The layout holds a weak reference to the key's token: the token's address stays taken while
// the layout remembers it, so a later object never meets the places of one that is gone, and
// the layout can drop what it keeps for objects that are gone.

#include <memory>

namespace vornel {

class LayoutKey {
 public:
  LayoutKey() : token_(std::make_shared<const Token>()) {}
  LayoutKey(const LayoutKey&) : LayoutKey() {}
  // An object given another's settings keeps its own layout.
  LayoutKey& operator=(const LayoutKey&) { return *this; }
  ~LayoutKey() = default;

  bool operator==(const LayoutKey&) const { return true; }

  const void* Address() const { return token_.get(); }
  std::weak_ptr<const void> Watch() const { return token_; }

 private:
  struct Token {
    char unused = 0;
  };
  std::shared_ptr<const Token> token_;
};

}  // namespace vornel
