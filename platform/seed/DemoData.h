#pragma once

// Fixed content of the demo organisation: the unit tree, name pools and places.

#include <QDate>
#include <QString>
#include <vector>

namespace vv::seed::demo {

// Professional titles a post leads to: none, engineers, accountants, economists.
enum class TitleFamily { None, Engineer, Accountant, Economist };

struct PostDef {
    const char* name;
    int category;            // JC_JOBPARAMETER.ID
    int weight;              // share of the department's staff
    const char* cadreTitle;  // DA_POSITION code of a leading post, or nullptr
    const char* cadreLevel;  // DA_POSITIONLEVEL code
    TitleFamily titles;
};

struct DepartmentDef {
    const char* name;
    int weight;
    std::vector<PostDef> posts;
};

extern const char* const kCompanyCode;
extern const char* const kCompanyName;
extern const char* const kPersonnelDepartmentCode;  // approves state changes
const std::vector<DepartmentDef>& departments();
// Unit codes: departments are the company code plus 1, 2, ...; posts the department code
// followed by two digits.
QString departmentCode(int departmentIndex);
QString postCode(int departmentIndex, int postIndex);

const std::vector<const char*>& surnames();  // the first ones are the most common
const std::vector<const char*>& maleGivenChars();
const std::vector<const char*>& femaleGivenChars();

struct Place {
    const char* area;  // six-digit administrative code used in identity numbers
    const char* province;
    const char* city;  // DA_PROVINCEANDCITY code
    const char* cityName;
    const char* phoneArea;
};
const std::vector<Place>& places();

const std::vector<const char*>& universities();
const std::vector<const char*>& colleges();
const std::vector<const char*>& roads();

// The 18-character resident identity number: area, birthday, three sequence digits (the last
// odd for men, even for women) and the GB 11643 check character.
QString identityNumber(const QString& area, const QDate& birthday, int sequence);

}  // namespace vv::seed::demo
