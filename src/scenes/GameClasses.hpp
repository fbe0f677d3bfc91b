#pragma once
// Enrolls every game class with the class database, so the driver can resolve a class name
// before any scene holds one.

namespace skypop {

void enrollGameClasses();

}  // namespace skypop
