/*
 * Registers the three shopping controllers with the engine and adds an entry for Shopping1's
 * static cart record, with one function that binds its values by name and one that empties them.
 */
#include "shell/Register.h"

#include "CashRegister.h"
#include "Shopping1.h"
#include "Shopping2.h"
#include "platform/Engine.h"

void registerShopping(Engine& e) {
    auto& r = e.registry();
    r.add<Shopping1>();
    r.add<Shopping2>();
    r.add<CashRegister>();

    // The cart record outlives the shelf so that the second aisle can rebuild the cart.
    e.statics().push_back({"Shopping1",
                           [](Fields& f) {
                               // The shelf adds one element to each of these three lists per drop,
                               // so equal positions describe the same item.
                               f.field("number", Shopping1::number);
                               f.field("value", Shopping1::value);
                               f.field("sortOrder", Shopping1::sortOrder);
                               f.field("highestOrder", Shopping1::highestOrder);
                           },
                           [] {
                               // The lists are cleared together to stay in step.
                               Shopping1::number.clear();
                               Shopping1::value.clear();
                               Shopping1::sortOrder.clear();
                               Shopping1::highestOrder = 0;
                           }});
}
