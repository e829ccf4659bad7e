// gcdeq: the greatest common divisor (lnko) of two integers by the Euclidean
// algorithm, with the coefficients kszi and zeta of the extended algorithm
// at every division step; and the linear Diophantine equation Ax+By=C,
// whose coefficients of the gcd come either straight from the division loop
// or from walking the division steps backwards (back-substitution).
//
// The division loop orders the magnitudes of the two numbers, larger first
// (R1, R2), and divides, dividend = quotient * divisor + remainder, until
// the remainder is 0; the last divisor is d = lnko(R1, R2). Beside every
// step stand kszi and zeta with kszi*R1 + zeta*R2 = remainder: each pair is
// the pair two steps back minus the quotient times the pair one step back,
// starting from (1, 0) for R1 and (0, 1) for R2, so the pair of the step
// before the last gives d.
//
// Back-substitution reaches the same pair the way it is done by hand: the
// step before the last says d = dividend - quotient * divisor; its divisor
// is the remainder of the step before, which is replaced by that step's
// dividend - quotient * divisor, and so on down to R1 and R2.
//
// The equation has a root only when d divides C (after turning all signs
// so that C >= 0); then with d = cA*A + cB*B, x0 = cA*C/d and y0 = cB*C/d
// is one solution, and x = x0 + k*B/d, y = y0 - k*A/d (k an integer) all of
// them, the signs of the steps chosen so that A*x + B*y stays C.
//
// Every value is carried in 128 bits (numbers::Wide). A 64-bit input can need
// more: |-2^63| and the normalised C = 2^63 have no 64-bit form, and the
// coefficients, x0 and y0 of an equation near 10^18 leave 64 bits. 128 bits
// always suffice: the operands are at most 2^63, every coefficient of the
// extended algorithm is at most the larger operand in size, and C div d is
// at most 2^63, so no product formed here exceeds 2^126. Operands below
// 2^63 take at most 90 division steps.
//
// The arithmetic is in euclid.cpp; this file is the dialogue, one function
// for each thing the student sees.
#include "gcdeq/gcdeq.h"

#include <optional>

#include "gcdeq/euclid.h"

namespace gcdeq {

using namespace frame;

namespace {

// What the student asked for: the gcd of two numbers, or an equation and
// the way to the coefficients of its gcd.
struct Task {
  bool euclid = true;
  bool back = false;  // the equation by back-substitution
  Wide a = 0;         // the two numbers of the division loop
  Wide b = 0;
  Equation equation;  // normalised to C >= 0
};

// The run's values once the numbers are known.
struct Work {
  Task task;
  Division division;
  // The columns of the tables: 4 digits below 10000, else 9.
  int width() const { return division.first < 10000 ? 4 : 9; }
};

// Pieces of a line whose console and report copies differ.
constexpr Text kszi_lead = by_channel(" ,   kszi["_t, "  ,    kszi["_t);
constexpr Text gcd_lead = by_channel(" lnko("_t, "d=lnko("_t);
constexpr Text not_solvable = by_channel(" C nem osztható lnko(A,B)-val => az egyenlet nem oldható meg! "_t,
                                         "C nem osztható lnko(A,B)-val => az egyenlet nem oldható meg!"_t);
constexpr Text negative_chain_end = by_channel("> "_t, ">"_t);
constexpr Text general_x = by_channel(" x = x0+k*b/d = "_t, " x = x0+k*B/d = "_t);
constexpr Text general_y = by_channel(" y = y0-k*a/d = "_t, " y = y0-k*A/d = "_t);

// From this division step on, the direct table follows every step with a
// warning; 64-bit operands take at most 90 steps, so it is a guard only.
constexpr int step_guard = 498;

// Returns whether the Euclidean algorithm was chosen ('e' or 'E'); any
// other answer is the equation.
bool ask_mode(Run& run) {
  Channel& con = run.console;
  say(con, " e = Euklideszi algoritmus "_t);
  put(con, " d = Diofantikus egyenlet  "_t);
  con.flush();
  const int mode = choice_answer(run);
  return mode == 'e' || mode == 'E';
}

void show_number_rules(Run& run) {
  run.console.end_line();
  say(run.console, " a számok abszolút értéke legfeljebb 10^18 lehet"_t);
  input_rules(run);
}

// The two numbers; none when one of them is 0, which the zero rule answers
// at once.
std::optional<Task> ask_two_numbers(Run& run) {
  Channel& con = run.console;
  say(con, " lnko(a,b) meghatározása "_t);
  con.end_line();
  Task task;
  task.a = ask_number(run, " egyik szám : "_t);
  task.b = ask_number(run, " másik szám : "_t);
  if (task.a == 0 || task.b == 0) {
    say(con, " Ha egyik szám=0 akkor lnko=másik szám."_t);
    return std::nullopt;
  }
  con.end_line();
  return task;
}

// Returns whether back-substitution was chosen ('v' or 'V'); any other
// answer is the direct way.
bool ask_way(Run& run) {
  Channel& con = run.console;
  put(con, " visszafejtéssel vagy közvetlen számolással? (v/k) "_t);
  con.flush();
  const int way = choice_answer(run);
  return way == 'v' || way == 'V';
}

// The equation and the way; none when A = B = 0, which is answered at once.
std::optional<Task> ask_equation(Run& run) {
  Channel& con = run.console;
  say(con, " Ax+By=C egyenlet megoldása "_t);
  con.end_line();
  const Wide A = ask_number(run, "A : "_t);
  const Wide B = ask_number(run, "B : "_t);
  const Wide C = ask_number(run, "C : "_t);
  Task task{.euclid = false, .equation = normalised(A, B, C)};
  if (task.equation.A == 0 && task.equation.B == 0) {
    if (task.equation.C == 0)
      say(con, " Az egyenletnek minden x,y valós szám gyöke."_t);
    else
      say(con, " Az egyenletnek nincs gyöke."_t);
    return std::nullopt;
  }
  con.end_line();
  task.back = ask_way(run);
  con.end_line();
  task.a = task.equation.A;
  task.b = task.equation.B;
  return task;
}

void show_numbers_in_report(Run& run, const Task& task) {
  on_report(run, [&](Channel& rep) {
    say(rep, " lnko("_t, magnitude(task.a), ","_t, magnitude(task.b), ") meghatározása "_t);
    rep.end_line();
  });
}

void show_equation_in_report(Run& run, const Task& task) {
  const Equation& e = task.equation;
  on_report(run, [&](Channel& rep) {
    put(rep, " Ax+By=C  azaz  "_t, "   "_t, e.A);
    if (e.B > 0)
      put(rep, "x + "_t, e.B);
    else
      put(rep, "x - "_t, magnitude(e.B));
    say(rep, "y = "_t, e.C);
    rep.end_line();
    say(rep, " egyenlet megoldása, "_t, task.back ? " visszafejtéssel"_t : " visszafejtés nélkül"_t);
    rep.end_line();
  });
}

// Division step j; by back-substitution without the coefficient columns.
void show_division_step(Run& run, const Work& work, const DivisionStep& step, int j) {
  const int W = work.width();
  put_both(run, "<"_t, right(step.dividend, W), "> = <"_t, right(step.divisor, W), "> * "_t, right(step.quotient, W),
           " + <"_t, right(step.remainder, W), ">"_t);
  if (work.task.back) {
    say_both(run);
    return;
  }
  block_on_both(run, [&](Channel& ch) {
    say(ch, kszi_lead, right(j, 2), "]="_t, right(step.kszi, W), " , zeta["_t, right(j, 2), "]="_t,
        right(step.zeta, W));
  });
  if (j >= step_guard) say_both(run, " Túl sok lépés !!! "_t);
}

void show_division_table(Run& run, const Work& work) {
  if (!work.division.steps.empty()) run.console.end_line();
  int j = 1;
  for (const DivisionStep& step : work.division.steps) show_division_step(run, work, step, j++);
}

void show_gcd(Run& run, const Division& division) {
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    say(ch, gcd_lead, division.first, ","_t, division.second, ") = "_t, division.gcd);
    ch.end_line();
  });
}

void show_not_solvable(Run& run) { say_both(run, not_solvable); }

// d = u * <divisor> + v * <remainder>, a negative v in parentheses.
void show_chain_line(Run& run, int W, const Substitution& line) {
  const DivisionStep& step = line.replaced;
  block_on_both(run, [&](Channel& ch) {
    put(ch, " = "_t, right(line.u, W), " * <"_t, right(step.divisor, W));
    if (line.v < 0)
      say(ch, "> + ("_t, right(line.v, W), ") * <"_t, right(step.remainder, W), negative_chain_end);
    else
      say(ch, "> + "_t, right(line.v, W), " * <"_t, right(step.remainder, W), "> "_t);
  });
}

// The same d with the remainder replaced by its division step.
void show_substitution(Run& run, int W, const Substitution& line) {
  const DivisionStep& step = line.replaced;
  say_both(run, " == "_t, right(line.u, W), " * <"_t, right(step.divisor, W), W == 4 ? "> + "_t : "> +"_t,
           right(line.v, W), " * ( <"_t, right(step.dividend, W), "> - "_t, right(step.quotient, W), " * <"_t,
           right(step.divisor, W), "> )"_t);
}

void show_back_substitution(Run& run, const Work& work, const BackSubstitution& back) {
  const int W = work.width();
  for (const Substitution& line : back.lines) {
    show_chain_line(run, W, line);
    show_substitution(run, W, line);
  }
  say_both(run, " = "_t, right(back.result.of_first, W), " * <"_t, right(work.division.first, W), "> + "_t,
           right(back.result.of_second, W), " * <"_t, right(work.division.second, W), "> "_t);
}

void show_particular_solution(Run& run, const Solution& s) {
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    say(ch, " x0 = "_t, s.cA, "*C/d = "_t, s.x0, " , "_t);
    say(ch, " y0 = "_t, s.cB, "*C/d = "_t, s.y0, " . "_t);
  });
}

void show_general_solution(Run& run, const Solution& s) {
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    say(ch, " Az általános megoldás: "_t);
    ch.end_line();
    say(ch, general_x, s.x0, " +k*"_t, s.x_step, "  (k egész)"_t);
    say(ch, general_y, s.y0, " -k*"_t, s.y_step, "  (k egész)"_t);
  });
}

// The coefficients of d come from the division loop or, by the way chosen,
// from back-substitution, which is shown only when the equation has a root.
void solve_the_equation(Run& run, const Work& work) {
  const BackSubstitution back = back_substitute(work.division);
  const Coefficients coefficients = work.task.back ? back.result : work.division.coefficients;
  const std::optional<Solution> solution = solve(work.task.equation, work.division, coefficients);
  if (!solution) {
    show_not_solvable(run);
    return;
  }
  if (work.task.back) show_back_substitution(run, work, back);
  show_particular_solution(run, *solution);
  show_general_solution(run, *solution);
}

void work_through(Run& run, const Task& task) {
  report_question(run);
  if (task.euclid)
    show_numbers_in_report(run, task);
  else
    show_equation_in_report(run, task);
  const Work work{task, divide(task.a, task.b)};
  show_division_table(run, work);
  show_gcd(run, work.division);
  if (!task.euclid) solve_the_equation(run, work);
}

}  // namespace

void dialogue(Run& run) {
  opening(run);
  const bool euclid = ask_mode(run);
  show_number_rules(run);
  const std::optional<Task> task = euclid ? ask_two_numbers(run) : ask_equation(run);
  if (task) work_through(run, *task);
  closing(run);
}

}  // namespace gcdeq
