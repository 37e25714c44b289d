// The info screen: the book's info lines centred in a framed box over the page until a key.
#pragma once

namespace quire {

class ViewerContext;

void ShowInfo(ViewerContext& core);

}  // namespace quire
