/*
 * Tries data::Model::make on sets of entity descriptions and checks which it accepts. The first
 * test damages a fresh copy of the fixture's news entities in one way at a time and expects no
 * model and an InvalidModel error. The second builds two small entities and looks at the inverse
 * that make fills in. No store or context is involved.
 */
#include "tests/platform/data/StoreFixture.h"

#include "platform/data/DataError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace data_testing;
using data::AttributeType;
using data::EntityDescription;

TEST(Model, RefusesEntitiesThatContradictEachOther)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<EntityDescription>&)> damage;
    };
    // The name has to be one that newsEntities() defines, because the found iterator is
    // dereferenced at once. The result is a reference, so the damage lands in the vector itself.
    auto entity = [](std::vector<EntityDescription>& entities, const char* name) -> EntityDescription& {
        return *std::find_if(entities.begin(), entities.end(), [&](const auto& e) { return e.name() == name; });
    };
    // Three cases name an inverse that doesn't fit: Author has no "tags"; Author.articles already
    // pairs with Article.author, not Tag.writer; and Article.author leads to Author, not Profile.
    const Case cases[] = {
        {"unknown destination", [&](auto& e) { entity(e, "Tag").addToOne("owner", "Nobody"); }},
        {"inverse missing", [&](auto& e) { entity(e, "Tag").addToOne("owner", "Author", "tags"); }},
        {"inverses that name others",
            [&](auto& e) { entity(e, "Tag").addToOne("writer", "Author", "articles"); }},
        {"inverse to another entity",
            [&](auto& e) { entity(e, "Profile").addToOne("article", "Article", "author"); }},
        {"repeated name", [&](auto& e) { entity(e, "Tag").addAttribute("name", AttributeType::Integer); }},
        {"repeated in another case", [&](auto& e) { entity(e, "Tag").addAttribute("NAME", AttributeType::String); }},
        {"repeated entity", [&](auto& e) { e.emplace_back("tag"); }},
        {"store's own prefix", [&](auto& e) { entity(e, "Tag").addAttribute("Z_PK", AttributeType::Integer); }},
        {"not an identifier", [&](auto& e) { entity(e, "Tag").addAttribute("two words", AttributeType::String); }},
        {"empty name", [&](auto& e) { e.emplace_back(""); }},
        {"own inverse", [&](auto& e) { entity(e, "Tag").addToMany("related", "Tag", "related"); }},
    };
    // The undamaged set must pass first, or the refusals below could come from the base entities
    // instead of the damage.
    ASSERT_TRUE(data::Model::make(newsEntities()));
    for (const auto& c : cases) {
        auto entities = newsEntities();
        c.damage(entities);
        std::optional<foundation::Error> error;
        EXPECT_FALSE(data::Model::make(entities, &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), int(data::DataErrorCode::InvalidModel)) << c.name;
    }
}

TEST(Model, AnInverseNamedOnOneSideOnlyLinksBoth)
{
    EntityDescription owner("Owner");
    owner.addToMany("items", "Item", "owner");
    EntityDescription item("Item");
    item.addToOne("owner", "Owner");
    auto model = data::Model::make({owner, item});
    ASSERT_TRUE(model);
    // Only Owner.items names its inverse, yet Item.owner must come out with "items" as its own.
    const auto& relationship = model->entity("Item")->relationships()[0];
    EXPECT_EQ(relationship.inverse, "items");
    EXPECT_FALSE(relationship.hidden);
}
