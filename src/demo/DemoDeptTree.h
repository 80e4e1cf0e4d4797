#pragma once

#include <string>
#include <utility>
#include <vector>

class DemoRandom;

// The demo company's department tree, sized by its head count: fixed head-office
// departments, a production division and a sales division whose workshops, teams,
// regions and offices grow with the staff. Rows are kept in department code order.
class DemoDeptTree {
public:
    struct Dept {
        std::string id;        // dept_id, numbered level by level
        std::string code;      // begins with the parent's code, two digits per level
        std::string name;      // UTF-8
        std::string longName;  // names from the top, joined by "-"
        int level = 0;
        std::string stopDate = "99999999";
        char z = '1';    // the administrator's rights column
        char y = '0';    // the production payroll clerk's rights column
        int weight = 0;  // share of the staff hired into it
        int headPost = 0;
        std::vector<std::pair<int, int>> pool;  // (post, weight) for other staff
        bool temporaries = false;               // hires temporary staff too
        bool production = false;
    };

    explicit DemoDeptTree(int employees);

    const std::vector<Dept>& depts() const { return depts_; }
    // A department for a new hire or a move, by weight; never the closed one.
    int pick(DemoRandom& rng) const;
    // A post for a member of that department's staff (not its head).
    int pickPost(int dept, DemoRandom& rng) const;

private:
    int add(int parent, const std::string& name, int weight);
    void numberIds();

    std::vector<Dept> depts_;
    int topCount_ = 0;
    std::vector<int> childCount_;        // per department, for its children's codes
    std::vector<long long> cumulative_;  // running weights of the open departments
    std::vector<int> cumulativeDept_;
};
