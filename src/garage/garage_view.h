#pragma once
// Where the garage camera stands on each screen: the whole display car on the main screens, and
// on each tuning tab the part being tuned, large and clear of the tuning strip that fills the
// lower part of the screen.
namespace tv {

class GameObject;

enum class GarageView { showroom, wheels, paint, tint, suspension, spoiler };

/// The view of tuning tab `tab` (0 wheels, 1 paint, 2 tint, 3 suspension, 4 spoiler).
GarageView tuningTabView(int tab);

/// Turns the camera's pivot (the object a drag turns) and places its lens; a drag goes on from
/// there. A pivot without a camera below it is left alone.
void frameGarageView(GameObject* pivot, GarageView view);

}  // namespace tv
