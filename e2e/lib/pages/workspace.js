// Choosing the working context after signing in: organization, then branch,
// and the failure to load the business profile.
import { containing, screen, startingWith, until } from "../locate.js";

export class WorkspaceChoice {
  constructor(driver) {
    this.driver = driver;
    this.organizationCard = screen(driver).role("region", "Organización");
    this.branchCard = screen(driver).role("region", "Sucursal");
    // The choices are the card's list; its foot holds the appearance buttons.
    this.organizationChoices = this.organizationCard.role("list").button();
    this.profileError = screen(driver).heading("Configuración no disponible");
  }

  /** Waits until the window asks for an organization or a branch, or shows the shell; answers which. */
  async nextStep(timeoutMs = 15000) {
    const shell = screen(this.driver).role("navigation", "Módulos");
    return until(
      this.driver,
      async () => {
        if (await this.organizationCard.exists()) return "organization";
        if (await this.branchCard.exists()) return "branch";
        if (await shell.exists()) return "shell";
        return null;
      },
      "an organization or branch choice, or the shell",
      { timeoutMs },
    );
  }

  /** The organization buttons' texts (name and branch count). */
  organizations() {
    return this.organizationChoices.names();
  }
  /** Picks the organization whose button text contains `name`. */
  async chooseOrganization(name) {
    await this.organizationCard.role("list").button(containing(name)).first().click();
  }

  /** Picks a branch by name, or the first one. */
  async chooseBranch(name) {
    await this.branchCard
      .role("list")
      .button(name === undefined ? undefined : startingWith(name))
      .first()
      .click();
  }
}
